// The console on a terminal: the renderer's bytes on a pseudo-terminal, the demo program
// run as a user runs it (Enter, Ctrl+C, a kill), and in tmux, whose screen is compared
// with the cells.
#include "platform/console_terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/tests/demo/console_demo_screen.h"
#include "platform/process.h"
#include "test_support/pty_session.h"
#include "test_support/temp_dir.h"

namespace pc {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    renderer_ = TerminalRenderer::Open(slave_, "xterm");
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    renderer_.reset();
    close(master_);
    close(slave_);
  }
  std::unique_ptr<TerminalRenderer> renderer_;
  ConsoleScreen screen_;
  int master_ = -1, slave_ = -1;
};

TEST_F(RendererTest, OnlyTheCellsThatChangedAreSent) {
  renderer_->Present(screen_, 2);
  const std::string first = renderer_->last_sent();
  EXPECT_NE(first.find("\x1b[H\x1b[2J"), std::string::npos) << "the first picture clears the terminal";
  EXPECT_GT(first.size(), 2000u);
  renderer_->Present(screen_, 2);
  EXPECT_EQ(renderer_->last_sent(), "") << "nothing changed, nothing sent";
  screen_.GotoXY(40, 12);
  screen_.SetAttribute(0x07);
  screen_.PutConsole(0xF8);
  screen_.PutConsole(0xC9);
  renderer_->Present(screen_, 2);
  // To the cell, the two characters in UTF-8, the cursor already behind them.
  EXPECT_EQ(renderer_->last_sent(), "\x1b[12;40H°╔");
  screen_.GotoXY(1, 1);
  renderer_->Present(screen_, 0);
  EXPECT_EQ(renderer_->last_sent(), "\x1b[?25l\x1b[1;1H") << "the cursor hidden and moved, no cell";
}

TEST_F(RendererTest, AttributesBecomeTheTerminalsColours) {
  renderer_->Present(screen_, 2);
  screen_.SetAttribute(0x1E);  // yellow on blue
  screen_.PutConsole('Y');
  screen_.SetAttribute(0x8C);  // blinking light red on black
  screen_.PutConsole('R');
  renderer_->Present(screen_, 2);
  const std::string sent = renderer_->last_sent();
  // xterm has 8 colours: bright foregrounds are bold; PC blue is the terminal's 4.
  EXPECT_NE(sent.find("\x1b[1m\x1b[33m\x1b[44mY"), std::string::npos) << sent;
  EXPECT_NE(sent.find("\x1b[1m\x1b[31m\x1b[40m\x1b[5mR"), std::string::npos) << sent;
}

TEST_F(RendererTest, FinishLeavesTheCursorOnAFreshLineBelowTheScreen) {
  renderer_->Present(screen_, 0);
  renderer_->Finish(screen_);
  const std::string sent = renderer_->last_sent();
  EXPECT_NE(sent.find("\x1b[?12l\x1b[?25h"), std::string::npos) << "the cursor shown again";
  // The pseudo-terminal adds the CR to a line feed itself.
  const std::string tail = "\x1b[25;1H\n";
  ASSERT_GE(sent.size(), tail.size());
  EXPECT_EQ(sent.substr(sent.size() - tail.size()), tail);
}

TEST(Renderer, ATerminalWithoutCursorAddressingIsNotDrawnOn) {
  EXPECT_EQ(TerminalRenderer::Open(STDERR_FILENO, "dumb"), nullptr);
  EXPECT_EQ(TerminalRenderer::Open(STDERR_FILENO, "no-such-terminal-here"), nullptr);
}

// The demo program as a user runs it on a terminal.
class DemoOnATerminal : public ::testing::Test {
 protected:
  testsupport::PtySession session_{CONSOLE_DEMO_EXE, {}, ".", {"TERM=xterm"}};
};

TEST_F(DemoOnATerminal, StreamsInLineThenTakesTheScreenAndEndsCleanlyOnEnter) {
  ASSERT_TRUE(session_.started());
  ASSERT_TRUE(session_.WaitFor("proceed>")) << session_.shown();
  ASSERT_TRUE(session_.WaitForRawMode());
  session_.Type("x\r");
  EXPECT_EQ(session_.Wait(), 0) << session_.shown();
  EXPECT_TRUE(session_.SettingsRestored());
  const std::string& shown = session_.shown();
  // The line before the first screen call came in line, as UTF-8, before the clear.
  const auto line = shown.find("Water at 20.5°C, box ╔═╗, arrows ↑↓→←\r\n");
  const auto clear = shown.find("\x1b[H\x1b[2J");
  ASSERT_NE(line, std::string::npos) << shown;
  ASSERT_NE(clear, std::string::npos);
  EXPECT_LT(line, clear);
  EXPECT_NE(shown.find("Temperature: 20.5°C"), std::string::npos);
  EXPECT_EQ(shown.find("\xF8"), std::string::npos) << "no PC byte reaches the terminal";
  const std::string tail = "\x1b[25;1H\r\n";
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << "the prompt on a fresh line";
}

TEST_F(DemoOnATerminal, CtrlCEndsItWithStatus130AndTheTerminalRestored) {
  ASSERT_TRUE(session_.WaitFor("proceed>"));
  ASSERT_TRUE(session_.WaitForRawMode());
  session_.Type("\x03");
  EXPECT_EQ(session_.Wait(), 130) << session_.shown();
  EXPECT_TRUE(session_.SettingsRestored());
  EXPECT_NE(session_.shown().find("^C"), std::string::npos);
}

TEST_F(DemoOnATerminal, AKillLeavesTheTerminalUsable) {
  ASSERT_TRUE(session_.WaitFor("proceed>"));
  kill(session_.pid(), SIGTERM);
  EXPECT_EQ(session_.Wait(), 128 + SIGTERM);
  EXPECT_TRUE(session_.SettingsRestored());
  const std::string& shown = session_.shown();
  const std::string farewell = "\x1b[?12l\x1b[?25h\x1b[25;1H\r\n";
  ASSERT_GE(shown.size(), farewell.size());
  EXPECT_EQ(shown.substr(shown.size() - farewell.size()), farewell);
}

// A key script that runs out ends the program with its line below the screen, not
// written into it.
TEST(DemoOnATerminalWithAKeyScript, TheLineOfAScriptRunOutComesBelowTheScreen) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "keys.txt", "");
  testsupport::PtySession session{CONSOLE_DEMO_EXE, {}, ".",
                                  {"TERM=xterm", "PCSIM_KEYS=" + (dir.path() / "keys.txt").string()}};
  EXPECT_EQ(session.Wait(), kKeyScriptExhausted) << session.shown();
  EXPECT_TRUE(session.SettingsRestored());
  const std::string& shown = session.shown();
  const std::string farewell = "\x1b[?12l\x1b[?25h\x1b[25;1H\r\n";
  const std::size_t below = shown.find(farewell);
  const std::size_t line = shown.find("PCSIM_KEYS: the key script has run out");
  ASSERT_NE(line, std::string::npos) << shown;
  ASSERT_NE(below, std::string::npos) << shown;
  EXPECT_EQ(below + farewell.size(), line) << shown;
  EXPECT_NE(shown.rfind("proceed>", below), std::string::npos) << "the last screen was drawn";
}

// On an 80 x 24 terminal (a common default) the screen's last row, where the prompt
// stands, comes into sight with the rows above it moved up by one.
TEST(DemoOnAShortTerminal, ThePromptOnRow25IsShown) {
  testsupport::PtySession session{CONSOLE_DEMO_EXE, {}, ".", {"TERM=xterm"}, 80, 24};
  ASSERT_TRUE(session.WaitFor("<Press ENTER to proceed>")) << session.shown();
  ASSERT_TRUE(session.WaitForRawMode());
  session.Type("\r");
  EXPECT_EQ(session.Wait(), 0);
  EXPECT_TRUE(session.SettingsRestored());
  const std::string& shown = session.shown();
  EXPECT_NE(shown.find("\x1b[24;1H" + std::string(49, ' ') + "<Press ENTER to proceed>"), std::string::npos)
      << shown;
  // Drawn again one row up: the standard output's line of row 20 on row 19.
  EXPECT_NE(shown.find("\x1b[19;1HStandard output: 100% ▒ 0.5°"), std::string::npos) << shown;
  const std::string tail = "\x1b[24;1H\r\n";
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << "the shell's prompt on a fresh line";
}

// A terminal that cannot place the cursor gets everything in line, console output too:
// nothing the program writes is lost, and no escape sequence is sent.
TEST(DemoOnADumbTerminal, EverythingComesInLine) {
  for (const char* term : {"TERM=dumb", "TERM=no-such-terminal-here"}) {
    testsupport::PtySession session{CONSOLE_DEMO_EXE, {}, ".", {term}};
    ASSERT_TRUE(session.WaitFor("<Press ENTER to proceed>")) << term << session.shown();
    ASSERT_TRUE(session.WaitForRawMode());
    session.Type("\r");
    EXPECT_EQ(session.Wait(), 0) << term;
    EXPECT_TRUE(session.SettingsRestored()) << term;
    const std::string& shown = session.shown();
    for (const char* text : {"Water at 20.5°C, box ╔═╗", "╔════", " Console demo ", "Temperature: 20.5°C",
                             "Single ┌─┬─┐ ├┼┤ └┴┘", "line 2", "Standard output: 100% ▒ 0.5°"})
      EXPECT_NE(shown.find(text), std::string::npos) << term << ": " << text << "\n" << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << term << shown;
    EXPECT_EQ(shown.find("\xF8"), std::string::npos) << term;
    const std::string tail = "<Press ENTER to proceed>\r\n";
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << term << ": the shell's prompt on a fresh line";
  }
}

// tmux is a real terminal: what it shows of the demo is what the cells hold, box
// characters and "°" included, and the shell's next line starts below the screen.
std::string Output(const std::string& command) {
  std::string out;
  if (std::FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(DemoInTmux, TheTerminalShowsTheCellsAsUtf8) {
  ASSERT_EQ(std::system("command -v tmux > /dev/null"), 0) << "tmux is needed (scripts/install-deps)";
  const std::string tmux = "tmux -L kel-console-test-" + std::to_string(getpid()) + " -f /dev/null ";
  const std::string exe = CONSOLE_DEMO_EXE;
  ASSERT_EQ(std::system((tmux + "new-session -d -s demo -x 90 -y 30 \"env -u PCSIM_CONSOLE LANG=C.UTF-8 " + exe +
                         "; echo STATUS=\\$?; sleep 60\"")
                            .c_str()),
            0);
  auto pane = [&] { return Output(tmux + "capture-pane -p -t demo"); };
  auto wait_for = [&](const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (pane().find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  };
  ASSERT_TRUE(wait_for("<Press ENTER to proceed>")) << pane();
  std::system((tmux + "send-keys -t demo Enter").c_str());
  ASSERT_TRUE(wait_for("STATUS=0")) << pane();
  const std::string shown = pane();
  std::system((tmux + "kill-server").c_str());

  MachineScope scope;
  UseConsoleOutput(ConsoleOutput::kHeadless, -1);
  demo::DrawScreen();
  gotoxy(50, 25);
  StdPrintf("<Press ENTER to proceed>");
  // tmux leaves out the blanks at the ends of rows.
  std::string want;
  const std::string cells = ConsoleScreenText();
  for (std::size_t at = 0; at < cells.size();) {
    const std::size_t end = cells.find('\n', at);
    std::string row = cells.substr(at, end - at);
    row.erase(row.find_last_not_of(' ') + 1);
    want += row + "\n";
    at = end + 1;
  }
  want += "STATUS=0\n";
  EXPECT_EQ(shown.substr(0, want.size()), want);
  EXPECT_NE(want.find("║Temperature: 20.5°C"), std::string::npos);
}

}  // namespace
}  // namespace pc
