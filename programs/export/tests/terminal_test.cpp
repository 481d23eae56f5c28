// The exporters on a terminal, as a user sees them: the prompt answered with Enter or
// Ctrl-C, the terminal's modes as they were afterwards, PC characters shown as the
// terminal shows them while the files keep their bytes, and the counter counting in place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/export/tests/jex_fixture.h"
#include "test_support/program_run.h"
#include "test_support/pty_session.h"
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
      {READANLG_EXE, {"a", "b", "c", "d"}, "ab\x03", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " " + (c.status == 130 ? "Ctrl-C" : "Enter"));
    testsupport::PtySession session(c.exe, c.args, dir.path().string());
    ASSERT_TRUE(session.WaitFor(kPrompt)) << session.shown();
    // The keys go in once the program reads the terminal key by key; typed before, a
    // Ctrl-C would be the line discipline's SIGINT.
    ASSERT_TRUE(session.WaitForRawMode());
    session.Type(c.keys);
    EXPECT_EQ(session.Wait(), c.status) << session.shown();
    if (c.status == 130) {
      EXPECT_NE(session.shown().find("^C"), std::string::npos) << session.shown();
    }
    EXPECT_TRUE(session.SettingsRestored()) << "the terminal's modes are as they were";
    EXPECT_EQ(session.shown().find("free()"), std::string::npos) << session.shown();
  }
}

TEST(OnATerminal, PcCharactersShowAsTheTerminalShowsThemAndFilesKeepTheirBytes) {
  TempDir dir;
  Header h;
  const std::string name = "T\xF8";  // the PC character set's degree sign
  testsupport::WriteFile(dir / (name + ".JEX"), fixture::HeaderBytes(h));
  testsupport::PtySession session(READSPD_EXE, {name}, dir.path().string());
  EXPECT_EQ(session.Wait(), 0);
  const std::string shown = Lines(session.shown());
  EXPECT_NE(shown.find("JEX file ------> T\xC2\xB0.JEX\n"), std::string::npos) << shown;  // UTF-8 of U+00B0
  EXPECT_NE(shown.find("data to file ------> T\xC2\xB0.VEL\n"), std::string::npos) << shown;
  EXPECT_TRUE(std::filesystem::exists(dir / (name + ".VEL")));
  // In a pipe or a file the bytes stay as they are.
  const auto piped = testsupport::RunProgram(READSPD_EXE, {name}, dir.path());
  EXPECT_NE(piped.console.find("JEX file ------> T\xF8.JEX\n"), std::string::npos);
}

TEST(OnATerminal, TheCounterCountsInPlaceToItsLastValue) {
  TempDir dir;
  Header h;
  h.status = {3, 3, 3, 3, 3, 3, 3, 3};
  auto bytes = fixture::HeaderBytes(h);
  bytes.resize(bytes.size() + 2 * 300000);  // 300000 records of an event counter alone
  testsupport::WriteFile(dir / "C.JEX", bytes);
  testsupport::PtySession session(READSPD_EXE, {"C"}, dir.path().string());
  EXPECT_EQ(session.Wait(), 0);
  const std::string shown = Lines(session.shown());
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
