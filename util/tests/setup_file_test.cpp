#include "util/setup_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SetupFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "setupfile.XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  void WriteFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
};

// A 6-byte record and its file: checksum 0xA596 + 1+2+3+0x80+0xFF+0x10 = 0xA72B.
const Bytes kRecord = {0x01, 0x02, 0x03, 0x80, 0xFF, 0x10};
const Bytes kFile = {0x01, 0x02, 0x03, 0x80, 0xFF, 0x10, 0x2B, 0xA7};
const Bytes kOldFile = {0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0xCC, 0xA5};

TEST_F(SetupFileTest, SaveWritesTheRecordThenItsChecksumLowByteFirst) {
  EXPECT_EQ(SaveConf(Path("A.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(ReadFile("A.SET"), kFile);
  WriteFile("B.SET", kOldFile);
  EXPECT_EQ(SaveConf(Path("B.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(ReadFile("B.SET"), kFile);
  EXPECT_EQ(Entries().size(), 2u);  // no temporary file left behind
}

TEST_F(SetupFileTest, LoadOfHandBuiltFiles) {
  Bytes swapped = kFile;
  std::swap(swapped[6], swapped[7]);
  Bytes longer = kFile;
  longer.insert(longer.end(), {0xDE, 0xAD});
  struct Case { const char* what; Bytes file; int result; };
  for (const Case& c : {Case{"exact", kFile, 0}, Case{"extra bytes behind", longer, 0},
                        Case{"one byte short", Bytes(kFile.begin(), kFile.end() - 1), 2},
                        Case{"record only", kRecord, 2}, Case{"empty", {}, 2},
                        Case{"checksum swapped", swapped, 2}}) {
    WriteFile("C.SET", c.file);
    Bytes record(6, 0x55);
    EXPECT_EQ(LoadConf(Path("C.SET").c_str(), record.data(), 6), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(record, kRecord) << c.what;
    }
  }
  // A short file leaves what it supplied in the record.
  WriteFile("C.SET", Bytes(kFile.begin(), kFile.end() - 1));
  Bytes record(6, 0x55);
  LoadConf(Path("C.SET").c_str(), record.data(), 6);
  EXPECT_EQ(record, kRecord);
  // Asking for one byte more takes the checksum as record data and runs short.
  WriteFile("C.SET", kFile);
  Bytes bigger(7);
  EXPECT_EQ(LoadConf(Path("C.SET").c_str(), bigger.data(), 7), 2);
}

TEST_F(SetupFileTest, EveryFlippedBitIsDetected) {
  for (std::size_t byte = 0; byte < kFile.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes file = kFile;
      file[byte] ^= static_cast<std::uint8_t>(1 << bit);
      WriteFile("D.SET", file);
      Bytes record(6);
      EXPECT_EQ(LoadConf(Path("D.SET").c_str(), record.data(), 6), 2) << byte << ":" << bit;
    }
  }
}

TEST_F(SetupFileTest, MissingOrNotAFileGivesOneAndLeavesTheRecord) {
  fs::create_directory(dir_ / "SUB.SET");
  ASSERT_EQ(mkfifo(Path("PIPE.SET").c_str(), 0644), 0);  // no writer: an open would wait
  fs::create_symlink("/dev/zero", dir_ / "DEV.SET");
  for (const char* name : {"NONE.SET", "SUB.SET", "PIPE.SET", "DEV.SET"}) {
    Bytes record(6, 0x55);
    alarm(20);  // a load that waits ends the test here
    EXPECT_EQ(LoadConf(Path(name).c_str(), record.data(), 6), 1) << name;
    alarm(0);
    EXPECT_EQ(record, Bytes(6, 0x55));
  }
}

TEST_F(SetupFileTest, DosNamesFindTheExistingEntryRegardlessOfCase) {
  WriteFile("jexuser.set", kOldFile);
  std::string dos_name = dir_.string() + "\\JEXUSER.SET";
  EXPECT_EQ(SaveConf(dos_name.c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(Entries(), std::vector<std::string>{"jexuser.set"});
  EXPECT_EQ(ReadFile("jexuser.set"), kFile);
  Bytes record(6);
  EXPECT_EQ(LoadConf(dos_name.c_str(), record.data(), 6), 0);
  EXPECT_EQ(record, kRecord);
}

TEST_F(SetupFileTest, ReplacingKeepsThePermissionBits) {
  WriteFile("P.SET", kOldFile);
  ASSERT_EQ(chmod(Path("P.SET").c_str(), 0640), 0);
  EXPECT_EQ(SaveConf(Path("P.SET").c_str(), kRecord.data(), 6), 0);
  struct stat st {};
  ASSERT_EQ(stat(Path("P.SET").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// File operations that fail on purpose: the disk holds only `room` more bytes, and the
// call of `fail_op` numbered `fail_at` (from 1) fails with EIO.
class FaultyOps : public ConfFileOps {
 public:
  enum Op { kNone, kOpen, kSetMode, kSync, kClose, kRename };
  long room = 1 << 20;
  Op fail_op = kNone;
  int fail_at = 1;
  int renames = 0;

  void Arm(Op op, int at) {
    fail_op = op;
    countdown_[op] = at;
  }

  int Open(const char* path, int flags, unsigned mode) override {
    return Fails(kOpen) ? -1 : ConfFileOps::Open(path, flags, mode);
  }
  long Write(int fd, const void* data, unsigned long n) override {
    long take = std::min(static_cast<long>(n), room);
    if (take == 0) {
      errno = ENOSPC;
      return -1;
    }
    room -= take;
    return ConfFileOps::Write(fd, data, static_cast<unsigned long>(take));
  }
  int SetMode(int fd, unsigned mode) override {
    return Fails(kSetMode) ? -1 : ConfFileOps::SetMode(fd, mode);
  }
  int Sync(int fd) override { return Fails(kSync) ? -1 : ConfFileOps::Sync(fd); }
  int Close(int fd) override {
    int r = ConfFileOps::Close(fd);  // the descriptor goes even when close reports an error
    return Fails(kClose) ? -1 : r;
  }
  int Rename(const char* from, const char* to) override {
    ++renames;
    return Fails(kRename) ? -1 : ConfFileOps::Rename(from, to);
  }

 private:
  bool Fails(Op op) {
    if (op != fail_op) return false;
    if (--countdown_[op] > 0) return false;
    errno = EIO;
    return true;
  }
  int countdown_[6] = {1, 1, 1, 1, 1, 1};
};

TEST_F(SetupFileTest, AFailureAnywhereGivesOneAndKeepsTheOldFile) {
  struct Case { const char* what; long room; FaultyOps::Op op; int at; };
  // Calls on an existing target: Open 1 probes the target, Open 2 creates the
  // temporary file; Close 1 ends the probe, Close 2 the temporary file.
  for (Case c : {Case{"disk full at once", 0, FaultyOps::kNone, 1},
                 Case{"disk full inside the record", 3, FaultyOps::kNone, 1},
                 Case{"disk full before the checksum", 6, FaultyOps::kNone, 1},
                 Case{"disk full inside the checksum", 7, FaultyOps::kNone, 1},
                 Case{"directory not writable", 1 << 20, FaultyOps::kOpen, 2},
                 Case{"mode not set", 1 << 20, FaultyOps::kSetMode, 1},
                 Case{"flush fails", 1 << 20, FaultyOps::kSync, 1},
                 Case{"close fails", 1 << 20, FaultyOps::kClose, 2},
                 Case{"rename fails", 1 << 20, FaultyOps::kRename, 1}}) {
    WriteFile("JEXUSER.SET", kOldFile);
    FaultyOps ops;
    ops.room = c.room;
    if (c.op != FaultyOps::kNone) ops.Arm(c.op, c.at);
    EXPECT_EQ(SaveConf(Path("JEXUSER.SET").c_str(), kRecord.data(), 6, ops), 1) << c.what;
    EXPECT_EQ(ReadFile("JEXUSER.SET"), kOldFile) << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"JEXUSER.SET"}) << c.what;
  }
}

TEST_F(SetupFileTest, ANewFileIsNotLeftHalfWritten) {
  FaultyOps ops;
  ops.room = 4;
  EXPECT_EQ(SaveConf(Path("NEW.SET").c_str(), kRecord.data(), 6, ops), 1);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SetupFileTest, AnExistingTargetThatCannotBeWrittenIsNeverReplaced) {
  // Refused by the file system (a read-only file, as a non-root user sees it).
  WriteFile("RO.SET", kOldFile);
  FaultyOps ops;
  ops.Arm(FaultyOps::kOpen, 1);
  EXPECT_EQ(SaveConf(Path("RO.SET").c_str(), kRecord.data(), 6, ops), 1);
  EXPECT_EQ(ops.renames, 0);
  EXPECT_EQ(ReadFile("RO.SET"), kOldFile);
  // Not a file at all.
  fs::create_directory(dir_ / "DIR.SET");
  EXPECT_EQ(SaveConf(Path("DIR.SET").c_str(), kRecord.data(), 6), 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "DIR.SET"));
}

// Makes a file read-only for whoever runs the test: permission bits for a user, the
// immutable attribute for root (whom permission bits do not stop). Undone on destruction.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      ok_ = chmod(path_.c_str(), 0444) == 0;
    } else {
      ok_ = SetImmutable(true);
    }
  }
  ~ReadOnlyFile() {
    if (ok_ && geteuid() == 0) SetImmutable(false);
  }
  bool ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return done;
  }
  std::string path_;
  bool ok_ = false;
};

TEST_F(SetupFileTest, AReadOnlyFileOnTheHostGivesOne) {
  WriteFile("RO.SET", kOldFile);
  ReadOnlyFile read_only(Path("RO.SET"));
  if (!read_only.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  EXPECT_EQ(SaveConf(Path("RO.SET").c_str(), kRecord.data(), 6), 1);
  EXPECT_EQ(ReadFile("RO.SET"), kOldFile);
  EXPECT_EQ(Entries(), std::vector<std::string>{"RO.SET"});
}

}  // namespace
