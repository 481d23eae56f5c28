// The exporters on a terminal, as a user sees them: the prompt answered with Enter or
// Ctrl-C, the terminal's modes as they were afterwards, PC characters shown as the
// terminal shows them while the files keep their bytes, and the counter counting in place.
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/export/tests/jex_fixture.h"
#include "programs/export/tests/run_program.h"
#include "test_support/temp_dir.h"

namespace {

using fixture::Header;
using testsupport::TempDir;

// The text as the terminal shows it: its own carriage returns (the line discipline adds one
// before each line feed) taken out.
std::string Lines(const std::string& shown) {
  std::string out;
  for (char c : shown)
    if (c != '\r') out += c;
  return out;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

int Wait(pid_t pid) {
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, 0), pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kPrompt = "<Press ENTER to proceed>";

TEST(OnATerminal, ThePromptEndsWithEnterOrCtrlCAndTheModesAreRestored) {
  TempDir dir;
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    const char* keys;
    int status;
  };
  const Case cases[] = {
      {READSPD_EXE, {}, "\r", 0},           // the help screen
      {READHDR_EXE, {}, "\r", 0},
      {READQUAL_EXE, {"none"}, "\r", 1},    // a refusal and its hint lines
      {READSPD_EXE, {}, "\x03", 130},       // Ctrl-C at the prompt
      {READANLG_EXE, {"a", "b", "c", "d"}, "\x03", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " " + (c.keys[0] == 3 ? "Ctrl-C" : "Enter"));
    fixture::Pty pty;
    ASSERT_GE(pty.slave(), 0);
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    const pid_t pid = fixture::StartOnTerminal(c.exe, c.args, dir.path(), pty.slave());
    const std::string shown = pty.ReadUntil(kPrompt);
    ASSERT_NE(shown.find(kPrompt), std::string::npos) << shown;
    pty.Type(c.keys);
    EXPECT_EQ(Wait(pid), c.status);
    if (c.status == 130) {
      EXPECT_NE(pty.ReadUntil("^C").find("^C"), std::string::npos);
    }
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after)) << "the terminal's modes are as they were";
  }
}

TEST(OnATerminal, PcCharactersShowAsTheTerminalShowsThemAndFilesKeepTheirBytes) {
  TempDir dir;
  Header h;
  const std::string name = "T\xF8";  // the PC character set's degree sign
  testsupport::WriteFile(dir / (name + ".JEX"), fixture::HeaderBytes(h));
  fixture::Pty pty;
  ASSERT_GE(pty.slave(), 0);
  const pid_t pid = fixture::StartOnTerminal(READSPD_EXE, {name}, dir.path(), pty.slave());
  EXPECT_EQ(Wait(pid), 0);
  const std::string shown = Lines(pty.ReadUntil("have been extracted"));
  EXPECT_NE(shown.find("JEX file ------> T\xC2\xB0.JEX\n"), std::string::npos) << shown;  // UTF-8 of U+00B0
  EXPECT_NE(shown.find("data to file ------> T\xC2\xB0.VEL\n"), std::string::npos) << shown;
  EXPECT_TRUE(std::filesystem::exists(dir / (name + ".VEL")));
  // In a pipe or a file the bytes stay as they are.
  const auto piped = fixture::RunProgram(READSPD_EXE, {name}, dir.path());
  EXPECT_NE(piped.console.find("JEX file ------> T\xF8.JEX\n"), std::string::npos);
}

TEST(OnATerminal, TheCounterCountsInPlaceToItsLastValue) {
  TempDir dir;
  Header h;
  h.status = {3, 3, 3, 3, 3, 3, 3, 3};
  auto bytes = fixture::HeaderBytes(h);
  bytes.resize(bytes.size() + 2 * 300000);  // 300000 records of an event counter alone
  testsupport::WriteFile(dir / "C.JEX", bytes);
  fixture::Pty pty;
  ASSERT_GE(pty.slave(), 0);
  const pid_t pid = fixture::StartOnTerminal(READSPD_EXE, {"C"}, dir.path(), pty.slave());
  EXPECT_EQ(Wait(pid), 0);
  const std::string shown = Lines(pty.ReadUntil("have been extracted"));
  const auto at = shown.find("\nExtracting Sample:");
  ASSERT_NE(at, std::string::npos) << shown;
  const auto end = shown.find('\n', at + 1);
  ASSERT_NE(end, std::string::npos);
  // What the line shows once every backspace has taken its character back.
  std::string line;
  for (char ch : shown.substr(at + 1, end - at - 1)) {
    if (ch == '\b')
      line.pop_back();
    else
      line += ch;
  }
  EXPECT_EQ(line, "Extracting Sample: 300001");
  EXPECT_NE(shown.find("<END OF FILE> found after 300000 samples have been extracted"), std::string::npos);
}

}  // namespace
