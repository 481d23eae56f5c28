// The log and the command files on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "programs/terminal/command_file.h"
#include "programs/terminal/log_file.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ScratchDir;

// Next returning false is the only end signal, so a file that never opened reads as an empty
// string.
std::string ReadAll(CommandFile& f) {
  std::string s;
  char c = 0;
  while (f.Next(&c)) s += c;
  return s;
}

// Each LF gains a CR whatever stands before it: the received "two\r\n" is stored as "two\r\r\n".
TEST(LogFile, LineFeedsReachTheFileAsCarriageReturnAndLineFeed) {
  ScratchDir dir;
  dir.Write("old.log", "earlier content\r\n");
  LogFile log;
  ASSERT_TRUE(log.Open("OLD.LOG"));  // the DOS name finds the file and empties it
  EXPECT_EQ(dir.Read("old.log"), "");
  EXPECT_EQ(log.name(), "OLD.LOG");
  ASSERT_TRUE(log.Write("one\ntwo\r\n", 9));
  ASSERT_TRUE(log.Flush());
  EXPECT_EQ(dir.Read("old.log"), "one\r\ntwo\r\r\n");
  // No Flush follows this write, so Close itself has to put the gathered bytes on disk.
  ASSERT_TRUE(log.Write("three", 5));
  ASSERT_TRUE(log.Close());
  EXPECT_FALSE(log.is_open());
  EXPECT_EQ(dir.Read("old.log"), "one\r\ntwo\r\r\nthree");
}

TEST(LogFile, ALogThatCannotBeCreatedStaysClosed) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "LOGS");
  LogFile log;
  EXPECT_FALSE(log.Open("LOGS"));
  EXPECT_FALSE(log.Open("NOWHERE\\X.LOG"));
  EXPECT_FALSE(log.is_open());
  EXPECT_TRUE(log.Write("x", 1));  // nothing to do without a log
}

TEST(LogFile, AFailedWriteClosesTheLogAndSaysWhy) {
  ScratchDir dir;
  // On Linux /dev/full opens normally but refuses written data with "No space left on device".
  // Open and the gathering Write therefore succeed, and the failure shows only at Flush.
  std::filesystem::create_symlink("/dev/full", dir / "FULL.LOG");
  LogFile log;
  ASSERT_TRUE(log.Open("FULL.LOG"));
  EXPECT_TRUE(log.Write("gathered, not yet written\n", 26));
  EXPECT_FALSE(log.Flush());
  EXPECT_FALSE(log.is_open());
  // The name must outlive the close, because the terminal's failure notice is built from it
  // afterwards.
  EXPECT_EQ(log.name(), "FULL.LOG");
  EXPECT_NE(log.failure().find("No space"), std::string::npos) << log.failure();
  // Once closed, the log takes writes as nothing to do, so one failure is not reported again for
  // every later byte.
  EXPECT_TRUE(log.Write("x", 1));
}

TEST(CommandFile, ReadsAsADosTextStream) {
  ScratchDir dir;
  dir.Write("crlf.cmd", "ON\r\nOFF\r\n");
  // Ctrl+Z (0x1A) ends the text, so what follows it must not be read.
  dir.Write("LF.CMD", "ON\nOFF\n\x1Atrailing garbage");
  std::string big;
  // 3000 lines of 6 bytes make 18000 bytes, read back as 15000 once each CR LF has become LF.
  for (int i = 0; i < 3000; ++i) big += "LINE\r\n";  // pieces of the read cut CR from LF
  dir.Write("BIG.CMD", big);
  struct Case {
    const char* name;
    std::string reads;
  } cases[] = {{"CRLF.CMD", "ON\nOFF\n"}, {"lf.cmd", "ON\nOFF\n"}};
  for (const Case& c : cases) {
    CommandFile f;
    ASSERT_TRUE(f.Open(c.name)) << c.name;
    EXPECT_EQ(ReadAll(f), c.reads) << c.name;
  }
  CommandFile f;
  ASSERT_TRUE(f.Open("BIG.CMD"));
  std::string expected;
  for (int i = 0; i < 3000; ++i) expected += "LINE\n";
  EXPECT_EQ(ReadAll(f), expected);
}

TEST(CommandFile, OnlyARegularFileOpens) {
  ScratchDir dir;
  // Opening a FIFO for reading normally waits for a writer, and none exists here; the refusal has
  // to come without that wait.
  ASSERT_EQ(::mkfifo((dir / "PIPE.CMD").c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "DIR.CMD");
  for (const char* name : {"MISSING.CMD", "PIPE.CMD", "DIR.CMD"}) {
    CommandFile f;
    EXPECT_FALSE(f.Open(name)) << name;
    char c;
    EXPECT_FALSE(f.Next(&c));
  }
  // Reading leaves a bare LF at each line end, and sending turns it into the single CR that goes
  // out.
  EXPECT_EQ(CommandByteToSend('\n'), '\r');
  EXPECT_EQ(CommandByteToSend('A'), 'A');
}

}  // namespace
