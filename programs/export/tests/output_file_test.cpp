// Where the exporters' output goes on odd files and directories, run as a user runs
// them: a run ended by a signal halfway, a symbolic link, a read-only directory, hard
// links, another owner. The earlier output is kept or written, never lost or replaced
// by something else.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "programs/export/tests/jex_fixture.h"
#include "test_support/program_run.h"
#include "test_support/pty_session.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using fixture::Header;
using testsupport::TempDir;

ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A file of `samples` records of a header without slots: each record is its event
// counter (2 bytes) and each line 18 bytes, so the table is nine times as long.
std::vector<std::uint8_t> NoSlotFile(int samples) {
  Header h;
  h.status = {3, 3, 3, 3, 3, 3, 3, 3};
  auto bytes = fixture::HeaderBytes(h);
  for (int s = 1; s <= samples; ++s) {
    bytes.push_back(static_cast<std::uint8_t>(s % 1000));
    bytes.push_back(static_cast<std::uint8_t>((s % 1000) >> 8));
  }
  return bytes;
}

// The system call a process is in, from /proc/PID/syscall: its number and first
// argument; -1 when it runs or is gone.
std::pair<long, long> SyscallOf(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/syscall").c_str(), "r");
  if (f == nullptr) return {-1, -1};
  long nr = -1;
  unsigned long arg = 0;
  if (std::fscanf(f, "%ld %lx", &nr, &arg) != 2) nr = -1;
  std::fclose(f);
  return {nr, static_cast<long>(arg)};
}

class OutputFile : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) { testsupport::WriteFile(dir_ / name, bytes); }
  void Earlier(const std::string& name) { testsupport::WriteFile(dir_ / name, std::string("earlier")); }
  std::string Read(const std::string& name) { return testsupport::ReadFile(dir_ / name); }
  testsupport::ProgramRun Run(const char* exe, std::vector<std::string> args) {
    return testsupport::RunProgram(exe, args, dir_.path());
  }
  TempDir dir_;
};

// READSPD on a terminal whose output the user has stopped (Ctrl-S): it waits in its
// first write there with its table under way, and is ended there by a signal. Whatever
// the signal, the directory holds what it held before.
TEST_F(OutputFile, AnExportEndedByASignalHalfwayLeavesOnlyTheEarlierOutput) {
  Put("BIG.JEX", NoSlotFile(400000));
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Earlier("BIG.VEL");
    testsupport::PtySession session(READSPD_EXE, {"BIG"}, dir_.path().string());
    ASSERT_TRUE(session.started());
    session.Type("\x13");  // Ctrl-S: the terminal takes no more output
    // Until it waits in a write to its standard output (a state it reaches and keeps).
    for (int i = 0; i < 60000 && SyscallOf(session.pid()) != std::pair<long, long>{SYS_write, 1}; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(SyscallOf(session.pid()), (std::pair<long, long>{SYS_write, 1}));
    ::kill(session.pid(), sig);
    EXPECT_EQ(session.Wait(), 128 + sig);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"BIG.JEX", "BIG.VEL"}));
    EXPECT_EQ(Read("BIG.VEL"), "earlier");
  }
}

// The same, ended by the file size limit halfway through writing the table (SIGXFSZ):
// more than a megabyte of it had been written.
TEST_F(OutputFile, AnExportEndedWhileWritingLeavesOnlyTheEarlierOutput) {
  Put("BIG.JEX", NoSlotFile(400000));
  Earlier("BIG.VEL");
  const auto r = testsupport::RunProgram(READSPD_EXE, {"BIG"}, dir_.path().string(),
                                         {.env = {},
                                          .stdin_text = "\n",
                                          .file_size_limit = 1500000,
                                          .at_limit = testsupport::SizeLimit::kEndsTheProgram});
  EXPECT_EQ(r.signal, SIGXFSZ);
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"BIG.JEX", "BIG.VEL"}));
  EXPECT_EQ(Read("BIG.VEL"), "earlier");
}

TEST_F(OutputFile, ASymbolicLinkIsWrittenThroughAndStays) {
  Put("D.JEX", NoSlotFile(5));
  fs::create_directory(dir_ / "real");
  testsupport::WriteFile(dir_ / "real/R.VEL", std::string("earlier"));
  fs::create_symlink("real/R.VEL", dir_ / "L.VEL");
  const auto r = Run(READSPD_EXE, {"D", "L"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_TRUE(fs::is_symlink(dir_ / "L.VEL"));
  EXPECT_EQ(Read("real/R.VEL").size(), 5u * 18) << "five lines: CR LF, the time, the counter";
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"D.JEX", "L.VEL", "real"}));
}

TEST_F(OutputFile, HardLinksOwnerAndModeOfAnEarlierOutputAreKept) {
  Put("D.JEX", NoSlotFile(5));
  Earlier("H.AMP");
  fs::create_hard_link(dir_ / "H.AMP", dir_ / "OTHER.AMP");
  EXPECT_EQ(Run(READECHO_EXE, {"D", "H"}).status, 0);
  EXPECT_EQ(Read("OTHER.AMP"), Read("H.AMP"));
  EXPECT_EQ(Read("H.AMP").size(), 90u);
  EXPECT_EQ(Inode(dir_ / "H.AMP"), Inode(dir_ / "OTHER.AMP"));

  Earlier("O.COR");
  ASSERT_EQ(::chmod((dir_ / "O.COR").c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir_ / "O.COR").c_str(), 1234, 5678), 0);
  }
  EXPECT_EQ(Run(READQUAL_EXE, {"D", "O"}).status, 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir_ / "O.COR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(Read("O.COR").size(), 90u);
}

// The immutable attribute: root may not add a file to the directory, but may write the
// files in it. Cleared again on destruction.
class ImmutableDirectory {
 public:
  explicit ImmutableDirectory(const std::string& path) : path_(path) { ok_ = Set(true); }
  ~ImmutableDirectory() {
    if (ok_) Set(false);
  }
  bool ok() const { return ok_; }

 private:
  bool Set(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::string path_;
  bool ok_ = false;
};

TEST_F(OutputFile, AWritableOutputInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
  Header no_ad;
  Put("D.JEX", fixture::HeaderBytes(no_ad));
  fs::create_directory(dir_ / "ro");
  testsupport::WriteFile(dir_ / "ro/O.VEL", std::string("earlier"));
  testsupport::WriteFile(dir_ / "ro/O.A_D", std::string("earlier"));
  const ino_t inode = Inode(dir_ / "ro/O.VEL");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root for the immutable attribute";
  ImmutableDirectory ro(dir_ / "ro");
  if (!ro.ok()) GTEST_SKIP() << "this file system has no immutable attribute";
  // Refused before the first byte: the old content stays.
  const auto refused = Run(READANLG_EXE, {"D", "ro/O"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(Read("ro/O.A_D"), "earlier");
  // Done: the same file with the new table.
  const auto r = Run(READSPD_EXE, {"D", "ro/O"});
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(Read("ro/O.VEL"), "");  // no samples in the file: an empty table
  EXPECT_EQ(Inode(dir_ / "ro/O.VEL"), inode);
  // A new name there cannot be made.
  const auto none = Run(READSPD_EXE, {"D", "ro/NEW"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.console.find("Cannot create output data file: ro/NEW.VEL"), std::string::npos);
}

}  // namespace
