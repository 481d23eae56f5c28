/*
 * Checks the file helpers that take DOS-style names, with backslashes and in either case, on the
 * host's file system. The existence and creation tests work on real files in a scratch directory
 * and ask the permission questions in an unprivileged child, since root would pass them all. The
 * remaining tests cover the file name coded from a date, the drive number and the free disk space.
 */
#include "util/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "test_support/temp_dir.h"
#include "util/tests/date_time_fixture.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own, reachable by an unprivileged user, made current for the test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0); }
  static void Write(const std::string& name, const std::string& text, mode_t mode = 0644) {
    std::ofstream(name, std::ios::binary) << text;
    // The mode is set after the text is written, so even a read-only file can be filled, and chmod
    // is not subject to the umask.
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
  }
  static std::string Read(const std::string& name) { return testsupport::ReadFile(name); }
  // Runs `fn` in a child process that has no power to pass over file permissions (root
  // gives it up first), and returns what it returns.
  static int WithoutPrivilege(const std::function<int()>& fn) {
    // A child is used because a process that gives up root for good cannot take it back for the
    // next test.
    const pid_t pid = fork();
    if (pid == 0) {
      // The group goes first: once the user is changed, the right to change the group is gone.
      // Status 99 cannot be mistaken for the helpers' 0 or 1.
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
      // _exit skips the exit handlers inherited from the test program. The result travels as an
      // exit status, so it must lie within 0 to 255.
      _exit(fn());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::ScratchDir dir_;
};

TEST_F(FilesTest, ExistenceIsTestedOnTheFileSystemNotByOpening) {
  Write("Probe.cfg", "x");
  Write("Secret.set", "keep", 0222);  // the program may write it but not read it
  EXPECT_EQ(FileAlreadyExists("PROBE.CFG"), 1);
  // Mode 0222 makes an open for reading fail for the child, while a look at the directory entry
  // still succeeds.
  EXPECT_EQ(WithoutPrivilege([] { return FileAlreadyExists("SECRET.SET"); }), 1);
  EXPECT_EQ(FileAlreadyExists("ABSENT.CFG"), 0);
}

TEST_F(FilesTest, CanBeCreatedLeavesEveryExistingFileAsItWas) {
  Write("Free.jex", "recorded data");
  Write("Locked.jex", "recorded data", 0444);
  Write("Secret.jex", "recorded data", 0222);
  ASSERT_EQ(mkdir("Dir.jex", 0777), 0);
  // Truncating or rewriting the file would move this time, even if the same bytes were put back.
  const auto before = fs::last_write_time("Free.jex");
  EXPECT_EQ(FileCanBeCreated("FREE.JEX"), 1);
  EXPECT_EQ(fs::last_write_time("Free.jex"), before);
  // Write permission decides: a file that can only be read gives 0, one that can only be written
  // gives 1.
  EXPECT_EQ(WithoutPrivilege([] { return FileCanBeCreated("LOCKED.JEX"); }), 0);
  EXPECT_EQ(WithoutPrivilege([] { return FileCanBeCreated("SECRET.JEX"); }), 1);
  EXPECT_EQ(FileCanBeCreated("DIR.JEX"), 0);
  for (const char* name : {"Free.jex", "Locked.jex", "Secret.jex"}) {
    // Secret.jex has no read permission, so an ordinary user could not check its contents without
    // this.
    ASSERT_EQ(chmod(name, 0644), 0);
    EXPECT_EQ(Read(name), "recorded data") << name;
  }
}

TEST_F(FilesTest, CanBeCreatedTriesANewNameAndLeavesNothingBehind) {
  EXPECT_EQ(FileCanBeCreated("NEW.JEX"), 1);
  EXPECT_FALSE(fs::exists("NEW.JEX"));
  // The missing directory is not created on the way.
  EXPECT_EQ(FileCanBeCreated("NODIR\\NEW.JEX"), 0);
  ASSERT_EQ(mkdir("Shut", 0555), 0);
  EXPECT_EQ(WithoutPrivilege([] { return FileCanBeCreated("SHUT\\NEW.JEX"); }), 0);
  EXPECT_TRUE(fs::is_empty("Shut"));
  // One entry means that no trial file under some other name was left either.
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1) << "Shut alone";
}


// After the prefix come one character each for year, month, day and hour, then two digits for the
// minute; A stands for 10. The year code is the distance from 1990 modulo 36: 1997 gives 7, 2025
// gives 35 or Z, 2026 gives 0 again, and 1980 gives -10, which wraps to 26 or Q.
TEST(MakeFileName, CodesEveryYearAsADigitOrACapital) {
  const struct {
    DateTimeType dt;
    const char* name;
  } cases[] = {
      {Dt(1997, 3, 5, 14, 7), "AB735E07.JEX"},
      {Dt(1999, 12, 31, 23, 59), "AB9CVN59.JEX"},
      {Dt(2000, 1, 1, 0, 0), "ABA11000.JEX"},
      {Dt(1990, 10, 10, 10, 10), "AB0AAA10.JEX"},
      {Dt(2025, 6, 15, 9, 5), "ABZ6F905.JEX"},
      {Dt(2026, 6, 15, 9, 5), "AB06F905.JEX"},  // not '[' : the codes start again
      {Dt(2027, 1, 2, 3, 4), "AB112304.JEX"},  // not '\', a path separator
      {Dt(2061, 1, 2, 3, 4), "ABZ12304.JEX"},
      {Dt(1989, 1, 2, 3, 4), "ABZ12304.JEX"},     // not '/'
      {Dt(1980, 1, 2, 3, 4), "ABQ12304.JEX"},
  };
  for (const auto& c : cases) {
    char name[32];
    EXPECT_TRUE(MakeFileName("AB", c.dt, "JEX", name, sizeof name));
    EXPECT_STREQ(name, c.name) << c.dt.year;
  }
}

TEST(MakeFileName, CutsTheNameToTheBuffer) {
  char name[12];
  std::memset(name, '#', sizeof name);
  // The full name has 16 characters. Size 10 keeps nine and the terminator, and the cut is
  // reported by false.
  EXPECT_FALSE(MakeFileName("PREFIX", Dt(1997, 3, 5, 14, 7), "JEX", name, 10));
  EXPECT_STREQ(name, "PREFIX735");
  EXPECT_EQ(name[10], '#');
  char exact[13];
  // AB735E07.JEX has 12 characters, so 13 bytes are the least that hold it.
  EXPECT_TRUE(MakeFileName("AB", Dt(1997, 3, 5, 14, 7), "JEX", exact, sizeof exact));
  EXPECT_FALSE(MakeFileName("AB", Dt(1997, 3, 5, 14, 7), "JEX", exact, 12));
  EXPECT_FALSE(MakeFileName("AB", Dt(1997, 3, 5, 14, 7), "JEX", exact, 0));
}

TEST(DiskNumber, FromTheDriveLetterOrTheCurrentDrive) {
  EXPECT_EQ(GetDiskNumber("c:\\DATA\\X.JEX"), 3);
  EXPECT_EQ(GetDiskNumber("A:X.JEX"), 1);
  EXPECT_EQ(GetDiskNumber("b:"), 2);
  // With no drive letter the current drive answers, here 3 for C; letters count from A = 1 in
  // either case.
  EXPECT_EQ(GetDiskNumber("X.JEX"), 3);
  EXPECT_EQ(GetDiskNumber(""), 3);
}

TEST(DiskSpace, IsTheProductOfTheFieldsAndFitsASignedLong) {
  DFreeType df;
  ASSERT_TRUE(GetDiskFree(0, df));
  const std::uint32_t space = GetDiskSpace(0);
  // Widening the first factor makes the whole product unsigned and 32 bits wide.
  EXPECT_EQ(space, std::uint32_t{df.ClAvail} * df.BperSect * df.SperCl);
  EXPECT_LE(space, 0x7FFFFFFFu);
  EXPECT_EQ(GetDiskSpace(GetDiskNumber("C:X")), space);
  // Drive 40 does not exist: the space is 0 and GetDiskFree reports false.
  EXPECT_EQ(GetDiskSpace(40), 0u);
  EXPECT_FALSE(GetDiskFree(40, df));
}

}  // namespace
