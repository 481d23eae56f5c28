/*
 * Checks saving and loading of a setup file, a record followed by its two checksum bytes, and
 * above all what is left on disk when a save goes wrong. SaveConf reaches the file system through
 * OutputFileOps, so FaultyOps can make one chosen step fail. A save normally builds a new file,
 * unnamed or under a temporary name, and renames it over the target; where that is refused or
 * would break a hard link, it writes into the existing file. The tests tell the two ways apart by
 * inode number, rename count and directory listing.
 */
#include "util/setup_file.h"
#include "util/safe_output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SetupFileTest : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  void WriteFile(const std::string& name, const Bytes& bytes) const { dir_.Write(name, bytes); }
  Bytes ReadFile(const std::string& name) const { return dir_.ReadBytes(name); }
  std::vector<std::string> Entries() const { return dir_.Entries(); }

  testsupport::TempDir dir_;
};

// A 6-byte record and its file: checksum 0xA596 + 1+2+3+0x80+0xFF+0x10 = 0xA72B.
const Bytes kRecord = {0x01, 0x02, 0x03, 0x80, 0xFF, 0x10};
// The last two bytes are the checksum 0xA72B, low byte first.
const Bytes kFile = {0x01, 0x02, 0x03, 0x80, 0xFF, 0x10, 0x2B, 0xA7};
// Also a valid file: 0xA596 + 6 * 9 = 0xA5CC. No record byte equals its counterpart in kRecord, so
// old and new contents cannot be confused.
const Bytes kOldFile = {0x09, 0x09, 0x09, 0x09, 0x09, 0x09, 0xCC, 0xA5};

TEST_F(SetupFileTest, SaveWritesTheRecordThenItsChecksumLowByteFirst) {
  EXPECT_EQ(SaveConf(Path("A.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(ReadFile("A.SET"), kFile);
  // B.SET exists beforehand, so this save replaces a file, while A.SET above was new.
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
  // Six record bytes and two checksum bytes are needed. Bytes beyond those eight are ignored;
  // fewer, or a sum that does not match, give 2.
  for (const Case& c : {Case{"exact", kFile, 0}, Case{"extra bytes behind", longer, 0},
                        Case{"one byte short", Bytes(kFile.begin(), kFile.end() - 1), 2},
                        Case{"record only", kRecord, 2}, Case{"empty", {}, 2},
                        Case{"checksum swapped", swapped, 2}}) {
    WriteFile("C.SET", c.file);
    // The 0x55 filling makes sure that a matching record really came from the file.
    Bytes record(6, 0x55);
    EXPECT_EQ(LoadConf(Path("C.SET").c_str(), record.data(), 6), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(record, kRecord) << c.what;
    }
  }
  // A short file leaves what it supplied in the record.
  WriteFile("C.SET", Bytes(kFile.begin(), kFile.end() - 1));
  // Only the checksum's high byte is missing here, so all six record bytes arrive although the
  // result is 2.
  Bytes record(6, 0x55);
  LoadConf(Path("C.SET").c_str(), record.data(), 6);
  EXPECT_EQ(record, kRecord);
  // Asking for one byte more takes the checksum as record data and runs short.
  WriteFile("C.SET", kFile);
  // The seventh record byte is then 0x2B, which leaves only 0xA7 where two checksum bytes are
  // needed.
  Bytes bigger(7);
  EXPECT_EQ(LoadConf(Path("C.SET").c_str(), bigger.data(), 7), 2);
}

// A flipped bit in the record changes the sum by 1 to 128, which can never vanish modulo 65536. A
// flipped bit in the stored checksum changes that side alone.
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
  // The link leads to an endless device, so a load that did not look at the file type would find
  // as many bytes as it asked for.
  fs::create_symlink("/dev/zero", dir_ / "DEV.SET");
  for (const char* name : {"NONE.SET", "SUB.SET", "PIPE.SET", "DEV.SET"}) {
    Bytes record(6, 0x55);
    // The default action of SIGALRM ends the process, so a hang becomes a failure; alarm(0) below
    // cancels it for the next name.
    alarm(20);  // a load that waits ends the test here
    EXPECT_EQ(LoadConf(Path(name).c_str(), record.data(), 6), 1) << name;
    alarm(0);
    EXPECT_EQ(record, Bytes(6, 0x55));
  }
}

TEST_F(SetupFileTest, DosNamesFindTheExistingEntryRegardlessOfCase) {
  WriteFile("jexuser.set", kOldFile);
  // A backslash and capitals must lead to the lower-case entry. A second file named JEXUSER.SET
  // would show in the listing below.
  std::string dos_name = dir_.path().string() + "\\JEXUSER.SET";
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
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// File operations that fail on purpose: the disk holds only `room` more bytes, the
// call of `op` numbered `at` (from 1) fails with `err`, and without `unnamed` the file
// system has no unnamed files, so a named temporary file is used.
class FaultyOps : public OutputFileOps {
 public:
  enum Op { kNone, kOpenUnnamed, kOpen, kSetOwner, kSetMode, kSync, kClose, kLink, kRename, kOps };
  // Used up by Write across calls. The default of 1 MiB is far more than the 8-byte files need.
  long room = 1 << 20;
  bool unnamed = true;
  // Counts attempts, failed ones included, so 0 means that no replacement was even tried.
  int renames = 0;

  // Only one fault can be armed at a time, and it strikes once; later calls of the same kind go
  // through.
  void Arm(Op op, int at, int err = EIO) {
    op_ = op;
    countdown_ = at;
    err_ = err;
  }

  int OpenUnnamed(const char* dir, unsigned mode) override {
    if (!unnamed) {
      // EOPNOTSUPP is how Linux reports a file system without unnamed files. This return comes
      // before Fails, so it does not use up an armed fault.
      errno = EOPNOTSUPP;
      return -1;
    }
    return Fails(kOpenUnnamed) ? -1 : OutputFileOps::OpenUnnamed(dir, mode);
  }
  int Open(const char* path, int flags, unsigned mode) override {
    return Fails(kOpen) ? -1 : OutputFileOps::Open(path, flags, mode);
  }
  long Write(int fd, const void* data, unsigned long n) override {
    // Behaves like a disk that fills up: with room 3, a write of 8 bytes stores 3 and says so, and
    // the next one fails with ENOSPC. The caller therefore has to handle short writes.
    long take = std::min(static_cast<long>(n), room);
    if (take == 0) {
      errno = ENOSPC;
      return -1;
    }
    room -= take;
    return OutputFileOps::Write(fd, data, static_cast<unsigned long>(take));
  }
  int SetOwner(int fd, unsigned uid, unsigned gid) override {
    return Fails(kSetOwner) ? -1 : OutputFileOps::SetOwner(fd, uid, gid);
  }
  int SetMode(int fd, unsigned mode) override { return Fails(kSetMode) ? -1 : OutputFileOps::SetMode(fd, mode); }
  int Sync(int fd) override { return Fails(kSync) ? -1 : OutputFileOps::Sync(fd); }
  int Close(int fd) override {
    int r = OutputFileOps::Close(fd);  // the descriptor goes even when close reports an error
    return Fails(kClose) ? -1 : r;
  }
  int Link(int fd, const char* path) override { return Fails(kLink) ? -1 : OutputFileOps::Link(fd, path); }
  int Rename(const char* from, const char* to) override {
    ++renames;
    return Fails(kRename) ? -1 : OutputFileOps::Rename(from, to);
  }

 private:
  bool Fails(Op op) {
    // The order of the tests matters: a call of another kind returns before the countdown is
    // touched. With `at` 2 the first call takes it from 2 to 1 and passes, the second takes it to
    // 0 and fails, and after that it stays at 0 and calls pass again.
    if (op != op_ || countdown_ <= 0 || --countdown_ > 0) return false;
    errno = err_;
    return true;
  }
  Op op_ = kNone;
  int countdown_ = 0;
  int err_ = EIO;
};

// Tells a file written in place, which keeps its number, from a replaced one. It follows symbolic
// links and gives 0 when the path cannot be examined.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(SetupFileTest, AFailureAnywhereGivesOneAndKeepsTheOldFile) {
  // Calls on an existing target: Open 1 probes the target (Open 2 makes the named
  // temporary file); Close 1 ends the probe, Close 2 the new file before it takes the
  // old one's place.
  struct Case { const char* what; bool unnamed; long room; FaultyOps::Op op; int at; };
  // Room is measured against the 8-byte file: 3 stops inside the record, 6 right behind it, 7
  // between the two checksum bytes. The cases with kNone arm nothing and fail through the room
  // alone.
  for (Case c : {Case{"disk full at once", true, 0, FaultyOps::kNone, 1},
                 Case{"disk full inside the record", true, 3, FaultyOps::kNone, 1},
                 Case{"disk full before the checksum", false, 6, FaultyOps::kNone, 1},
                 Case{"disk full inside the checksum", true, 7, FaultyOps::kNone, 1},
                 Case{"no unnamed file can be made", true, 1 << 20, FaultyOps::kOpenUnnamed, 1},
                 Case{"no temporary file can be made", false, 1 << 20, FaultyOps::kOpen, 2},
                 Case{"flush fails", true, 1 << 20, FaultyOps::kSync, 1},
                 Case{"flush of the temporary fails", false, 1 << 20, FaultyOps::kSync, 1},
                 Case{"close fails", true, 1 << 20, FaultyOps::kClose, 2},
                 Case{"close of the temporary fails", false, 1 << 20, FaultyOps::kClose, 2},
                 Case{"link fails", true, 1 << 20, FaultyOps::kLink, 1},
                 Case{"rename fails", true, 1 << 20, FaultyOps::kRename, 1},
                 Case{"rename of the temporary fails", false, 1 << 20, FaultyOps::kRename, 1}}) {
    // Written afresh for each case, so one failure cannot spoil the next.
    WriteFile("JEXUSER.SET", kOldFile);
    FaultyOps ops;
    ops.room = c.room;
    ops.unnamed = c.unnamed;
    if (c.op != FaultyOps::kNone) ops.Arm(c.op, c.at);
    EXPECT_EQ(SaveConf(Path("JEXUSER.SET").c_str(), kRecord.data(), 6, ops), 1) << c.what;
    EXPECT_EQ(ReadFile("JEXUSER.SET"), kOldFile) << c.what;
    // A single entry shows that the temporary file was removed as well.
    EXPECT_EQ(Entries(), std::vector<std::string>{"JEXUSER.SET"}) << c.what;
  }
}

TEST_F(SetupFileTest, ANewFileIsNotLeftHalfWritten) {
  for (bool unnamed : {true, false}) {
    FaultyOps ops;
    // Four bytes end the write inside the record. With no old file to keep, the directory must be
    // empty again.
    ops.room = 4;
    ops.unnamed = unnamed;
    EXPECT_EQ(SaveConf(Path("NEW.SET").c_str(), kRecord.data(), 6, ops), 1) << unnamed;
    EXPECT_TRUE(Entries().empty()) << unnamed;
  }
}

TEST_F(SetupFileTest, ANewFileTakesItsNameOnlyWhenComplete) {
  for (bool unnamed : {true, false}) {
    // Without this the second pass would replace the first pass's file instead of creating one.
    fs::remove(dir_ / "NEW.SET");
    FaultyOps ops;
    ops.unnamed = unnamed;
    EXPECT_EQ(SaveConf(Path("NEW.SET").c_str(), kRecord.data(), 6, ops), 0) << unnamed;
    EXPECT_EQ(ReadFile("NEW.SET"), kFile) << unnamed;
    EXPECT_EQ(Entries(), std::vector<std::string>{"NEW.SET"}) << unnamed;
  }
}

TEST_F(SetupFileTest, AnExistingTargetThatCannotBeWrittenIsNeverReplaced) {
  // Refused by the file system (a read-only file, as a non-root user sees it).
  WriteFile("RO.SET", kOldFile);
  FaultyOps ops;
  // The first Open is the probe of the target. It is needed because a rename asks for write
  // permission on the directory only, so a read-only file could otherwise be replaced.
  ops.Arm(FaultyOps::kOpen, 1, EACCES);
  EXPECT_EQ(SaveConf(Path("RO.SET").c_str(), kRecord.data(), 6, ops), 1);
  EXPECT_EQ(ops.renames, 0);
  EXPECT_EQ(ReadFile("RO.SET"), kOldFile);
  // Not a file at all.
  fs::create_directory(dir_ / "DIR.SET");
  EXPECT_EQ(SaveConf(Path("DIR.SET").c_str(), kRecord.data(), 6), 1);
  EXPECT_TRUE(fs::is_directory(dir_ / "DIR.SET"));
  // Nobody reads from this pipe, so an ordinary open for writing would wait forever.
  ASSERT_EQ(mkfifo(Path("PIPE.SET").c_str(), 0644), 0);
  EXPECT_EQ(SaveConf(Path("PIPE.SET").c_str(), kRecord.data(), 6), 1);
}

// When replacing would change the file (its directory takes no new file, its mode or
// owner cannot be given to a new one), it is written in place: same file, new bytes.
TEST_F(SetupFileTest, WhatCannotBeReplacedIsWrittenInPlace) {
  struct Case { const char* what; bool unnamed; FaultyOps::Op op; int at; int err; };
  // The errors are EACCES and EPERM here. The same calls failing with EIO make the save fail in
  // the test above, so the kind of error decides whether writing in place is tried.
  for (Case c : {Case{"directory refuses an unnamed file", true, FaultyOps::kOpenUnnamed, 1, EACCES},
                 Case{"directory refuses a temporary file", false, FaultyOps::kOpen, 2, EACCES},
                 Case{"immutable directory", true, FaultyOps::kOpenUnnamed, 1, EPERM},
                 Case{"mode cannot be given", true, FaultyOps::kSetMode, 1, EPERM},
                 Case{"mode cannot be given to the temporary", false, FaultyOps::kSetMode, 1, EPERM}}) {
    WriteFile("JEXUSER.SET", kOldFile);
    // The same number after the save proves that the bytes went into the existing file.
    const ino_t inode = Inode(Path("JEXUSER.SET"));
    FaultyOps ops;
    ops.unnamed = c.unnamed;
    ops.Arm(c.op, c.at, c.err);
    EXPECT_EQ(SaveConf(Path("JEXUSER.SET").c_str(), kRecord.data(), 6, ops), 0) << c.what;
    EXPECT_EQ(ReadFile("JEXUSER.SET"), kFile) << c.what;
    EXPECT_EQ(Inode(Path("JEXUSER.SET")), inode) << c.what;
    EXPECT_EQ(ops.renames, 0) << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"JEXUSER.SET"}) << c.what;
  }
  // A directory that refuses a file gives a new name nothing to stand on.
  FaultyOps ops;
  ops.Arm(FaultyOps::kOpenUnnamed, 1, EACCES);
  EXPECT_EQ(SaveConf(Path("NEW.SET").c_str(), kRecord.data(), 6, ops), 1);
  EXPECT_FALSE(fs::exists(dir_ / "NEW.SET"));
}

TEST_F(SetupFileTest, InPlaceTheFileIsCutOnlyWhenTheFirstByteArrives) {
  // The open that would truncate fails: the old bytes are all still there.
  WriteFile("JEXUSER.SET", kOldFile);
  FaultyOps ops;
  // Refusing the unnamed file is what makes Create settle on the in-place method.
  ops.Arm(FaultyOps::kOpenUnnamed, 1, EACCES);
  SafeOutputFile out(ops, {});
  ASSERT_TRUE(out.Create(Path("JEXUSER.SET")));
  EXPECT_EQ(out.method(), SafeOutputFile::Method::kInPlace);
  // Three bytes stay in the buffer, so the target has not been truncated yet and Discard can still
  // leave it untouched.
  ASSERT_TRUE(out.Write("new", 3));
  EXPECT_EQ(ReadFile("JEXUSER.SET"), kOldFile) << "nothing reached the file yet";
  out.Discard();
  EXPECT_EQ(ReadFile("JEXUSER.SET"), kOldFile);
  // The armed refusal is spent by now, so this Create meets no staged fault. Giving up before any
  // byte is written must leave the old file as well.
  ASSERT_TRUE(out.Create(Path("JEXUSER.SET")));
  out.AbandonEmpty();
  EXPECT_EQ(ReadFile("JEXUSER.SET"), kOldFile);
}

TEST_F(SetupFileTest, ASymbolicLinkIsWrittenThroughAndStays) {
  fs::create_directory(dir_ / "real");
  WriteFile("real/TARGET.SET", kOldFile);
  // A relative link counts from the directory that holds it, not from the current one.
  fs::create_symlink("real/TARGET.SET", dir_ / "LINK.SET");           // relative
  fs::create_symlink(dir_ / "LINK.SET", dir_ / "CHAIN.SET");          // a link to the link
  fs::create_symlink("real/NEW.SET", dir_ / "DANGLING.SET");         // its file does not exist yet
  // CHAIN.SET leads to LINK.SET and that to the real file. A rename onto either link would turn it
  // into a plain file and leave the target old.
  EXPECT_EQ(SaveConf(Path("CHAIN.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "LINK.SET"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "CHAIN.SET"));
  EXPECT_EQ(ReadFile("real/TARGET.SET"), kFile);
  EXPECT_EQ(SaveConf(Path("DANGLING.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_TRUE(fs::is_symlink(dir_ / "DANGLING.SET"));
  EXPECT_EQ(ReadFile("real/NEW.SET"), kFile);
  // A link to itself never reaches a file, so following it has to end with an error.
  fs::create_symlink("LOOP.SET", dir_ / "LOOP.SET");
  EXPECT_EQ(SaveConf(Path("LOOP.SET").c_str(), kRecord.data(), 6), 1);
}

TEST_F(SetupFileTest, HardLinksOwnerAndModeAreKept) {
  WriteFile("A.SET", kOldFile);
  // A rename would give A.SET a new inode and leave B.SET with the old bytes, so a file with a
  // second name has to be written in place.
  fs::create_hard_link(dir_ / "A.SET", dir_ / "B.SET");
  EXPECT_EQ(SaveConf(Path("A.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(ReadFile("B.SET"), kFile) << "both names are the same file still";
  EXPECT_EQ(Inode(Path("A.SET")), Inode(Path("B.SET")));

  WriteFile("O.SET", kOldFile);
  ASSERT_EQ(chmod(Path("O.SET").c_str(), 0604), 0);
  // Giving a file to another owner takes root, so an ordinary user's run checks the mode alone.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(Path("O.SET").c_str(), 1234, 5678), 0);
  }
  const ino_t before = Inode(Path("O.SET"));
  EXPECT_EQ(SaveConf(Path("O.SET").c_str(), kRecord.data(), 6), 0);
  struct stat st {};
  ASSERT_EQ(stat(Path("O.SET").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  // Old and new file exist side by side until the rename, so their inode numbers cannot be the
  // same.
  EXPECT_NE(st.st_ino, before) << "replaced, not written in place";
  EXPECT_EQ(ReadFile("O.SET"), kFile);

  // An owner that cannot be given to a new file: written in place, so it stays.
  WriteFile("P.SET", kOldFile);
  if (root) {
    ASSERT_EQ(chown(Path("P.SET").c_str(), 1234, 5678), 0);
  }
  const ino_t p_before = Inode(Path("P.SET"));
  FaultyOps ops;
  ops.Arm(FaultyOps::kSetOwner, 1, EPERM);
  EXPECT_EQ(SaveConf(Path("P.SET").c_str(), kRecord.data(), 6, ops), 0);
  EXPECT_EQ(ReadFile("P.SET"), kFile);
  // Only root's run has given the file a foreign owner, which a new file would have to be given in
  // turn.
  if (root) {
    EXPECT_EQ(Inode(Path("P.SET")), p_before);
  }
}

// Makes a file or a directory read-only for whoever runs the test: permission bits for a
// user, the immutable attribute for root (whom permission bits do not stop). Undone on
// destruction.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
    if (geteuid() != 0) {
      // 0555 keeps a directory readable and searchable, so that the files in it can still be
      // opened.
      ok_ = chmod(path_.c_str(), fs::is_directory(path_) ? 0555 : 0444) == 0;
    } else {
      ok_ = SetImmutable(true);
    }
  }
  // Must run before the scratch directory is removed, since an immutable file cannot be deleted. A
  // local object in the test body is destroyed before the fixture, which gives that order.
  ~ReadOnlyFile() {
    if (!ok_) return;
    if (geteuid() == 0)
      SetImmutable(false);
    else
      chmod(path_.c_str(), 0755);
  }
  bool ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    // Read access is enough for the flag calls, and an immutable file would refuse an open for
    // writing.
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The current flags are read first and one bit is changed, so the file's other attributes
    // survive. If reading them failed, `done` is false and nothing is stored.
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
  // Not every file system supports the immutable attribute, so under root the test may have
  // nothing to work with.
  if (!read_only.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
  EXPECT_EQ(SaveConf(Path("RO.SET").c_str(), kRecord.data(), 6), 1);
  EXPECT_EQ(ReadFile("RO.SET"), kOldFile);
  EXPECT_EQ(Entries(), std::vector<std::string>{"RO.SET"});
}

TEST_F(SetupFileTest, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
  fs::create_directory(dir_ / "ro");
  WriteFile("ro/U.SET", kOldFile);
  const ino_t inode = Inode(Path("ro/U.SET"));
  ReadOnlyFile read_only(Path("ro"));
  if (!read_only.ok()) GTEST_SKIP() << "this file system cannot make a directory read-only for root";
  EXPECT_EQ(SaveConf(Path("ro/U.SET").c_str(), kRecord.data(), 6), 0);
  EXPECT_EQ(ReadFile("ro/U.SET"), kFile);
  EXPECT_EQ(Inode(Path("ro/U.SET")), inode);
  // Writing in place needs an existing file, so a new name in the same directory fails.
  EXPECT_EQ(SaveConf(Path("ro/NEW.SET").c_str(), kRecord.data(), 6), 1);
  EXPECT_FALSE(fs::exists(dir_.path() / "ro" / "NEW.SET"));
}

// A replacement under way when the program is ended by a signal: only the old file is
// left. The child writes more than a buffer holds, tells the parent, and waits for its end.
TEST_F(SetupFileTest, AReplacementEndedByASignalLeavesOnlyTheOldFile) {
  struct Case { bool unnamed; int sig; };
  // SIGKILL is tried only with the unnamed file: it cannot be caught, so nothing could remove a
  // named temporary file. The other signals leave the program a chance to do so.
  for (Case c : {Case{true, SIGKILL}, Case{true, SIGTERM}, Case{false, SIGINT}, Case{false, SIGTERM},
                 Case{false, SIGHUP}, Case{false, SIGQUIT}}) {
    SCOPED_TRACE(std::string(c.unnamed ? "unnamed " : "temporary ") + strsignal(c.sig));
    WriteFile("OUT.SET", kOldFile);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      FaultyOps ops;
      ops.unnamed = c.unnamed;
      SafeOutputFile out(ops, {});
      if (!out.Create(Path("OUT.SET"))) _exit(2);
      // Eight chunks of 64 KiB make 512 KiB, within the 1 MiB that FaultyOps allows.
      const std::string chunk(1 << 16, 'x');
      for (int i = 0; i < 8; ++i)
        if (!out.Write(chunk.data(), chunk.size())) _exit(3);
      // Sent only after all the writes, so the signal arrives in the middle of a replacement.
      if (write(ready[1], "x", 1) != 1) _exit(4);
      for (;;) pause();
    }
    // The parent's copy of the write end has to go: otherwise a child that exits early would leave
    // the read below waiting instead of returning 0.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child could not write its file";
    close(ready[0]);
    EXPECT_EQ(Entries().size(), c.unnamed ? 1u : 2u) << "a temporary file shows only when it has a name";
    kill(pid, c.sig);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must die of the signal itself, so a handler that cleans up may not turn it into an
    // ordinary exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    EXPECT_EQ(Entries(), std::vector<std::string>{"OUT.SET"});
    EXPECT_EQ(ReadFile("OUT.SET"), kOldFile);
  }
}

}  // namespace
