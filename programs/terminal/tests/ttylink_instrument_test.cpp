// TTYLINK with the simulated self-contained instrument at the far end: in process on a
// virtual clock (peer=instrument), and as two programs on a pseudo-terminal, the
// instrument's own program serving it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <thread>

#include "platform/instrument/instrument_peer.h"
#include "platform/instrument/recorder_instrument.h"
#include "programs/terminal/tests/ttylink_run.h"
#include "test_support/program_exec.h"
#include "test_support/pty_session.h"
#include "test_support/temp_dir.h"
#include "test_support/terminal_screen.h"

namespace ttytest {
namespace {

// A break wakes the instrument, whose banner ends in its prompt; a command typed key by
// key is echoed in white, its reply shows in yellow; all of it reaches the log.
TEST(TtylinkInstrument, ABreakWakesItAndACommandIsAnswered) {
  TtylinkRun run("com1 peer=instrument\n");
  ASSERT_EQ(run.Run("<A-f> \"inst.log\" <Enter> <A-b> <wait 400> <shot banner> \"V\" <wait 20> \"e\" <wait 20> "
                    "\"r\" <wait 20> <Enter> <wait 400> <shot ver> <A-f> <A-x>"),
            0);
  const pc::instrument::RecorderInstrument* instrument = pc::instrument::FindInstrument(run.machine(), 1);
  ASSERT_NE(instrument, nullptr);
  EXPECT_EQ(instrument->command_log(), std::vector<std::string>{"Ver"});
  EXPECT_EQ(instrument->counters().wakeups, 1);
  const Shot banner = run.ReadShot("banner");
  EXPECT_TRUE(banner.Shows("Kelvane self-contained instrument, CPU firmware")) << banner.Row(4);
  EXPECT_TRUE(banner.Shows("Switch rate 9600 baud"));
  const Shot ver = run.ReadShot("ver");
  int row = 0;
  for (int y = 2; y <= 23 && row == 0; ++y)
    if (ver.Row(y).rfind(">Ver", 0) == 0) row = y;
  ASSERT_NE(row, 0) << "no echo of the command";
  EXPECT_EQ(ver.Attribute(1, row), 0x1E);  // the banner's prompt, in yellow
  EXPECT_EQ(ver.Attribute(2, row), 0x1F);  // the echo, in white
  EXPECT_EQ(ver.At(1, row + 1, 4), "JEX ");
  EXPECT_EQ(ver.Attribute(1, row + 1), 0x1E);  // the reply after the carriage return
  const std::string log = run.dir().Read("inst.log");
  EXPECT_EQ(log.rfind("\r\r\n<BREAK>\r\r\n\r\r\n\r\r\nKelvane self-contained instrument", 0), 0u) << log;
  EXPECT_NE(log.find(">Ver\r\r\nJEX  5.30"), std::string::npos) << testing::PrintToString(log);
  EXPECT_EQ(log.substr(log.size() - 4), "\r\r\n>");
}

// The instrument's program on a pseudo-terminal, TTYLINK on a terminal of its own with
// that pseudo-terminal as its COM1 device: the first byte wakes the instrument (no break
// passes a pseudo-terminal), and it answers the command typed.
TEST(TtylinkInstrument, TheInstrumentsProgramAnswersOverAPseudoTerminal) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t instrument = ::fork();
  if (instrument == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    testsupport::ExecProgram(INSTRUMENT_EXE, {"banner-delay=200"}, {}, 127);
  }
  ::close(out[1]);
  std::string path;
  for (char c = 0; ::read(out[0], &c, 1) == 1 && c != '\n';) path += c;
  ::close(out[0]);
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;

  testsupport::TempDir dir;
  // The serial device's messages (a pseudo-terminal has no modem lines) go to a file,
  // not across the screen.
  testsupport::PtySession s("/bin/sh", {"-c", std::string("exec ") + TTYLINK_EXE + " 2>stderr.txt"},
                            dir.path().string(), {"PCSIM_COM1=" + path}, 80, 25);
  testsupport::TerminalScreen screen;
  std::size_t fed = 0;
  auto shows = [&](const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      s.WaitFor("\x01", 0.02);
      screen.Feed(std::string_view(s.shown()).substr(fed));
      fed = s.shown().size();
      if (screen.Shows(text)) return true;
      if (std::chrono::steady_clock::now() > until) return false;
    }
  };
  ASSERT_TRUE(shows("Kelvane Terminal Emulator")) << screen.Text();
  ASSERT_TRUE(s.WaitForRawMode());
  s.Type("\r");  // wakes it
  ASSERT_TRUE(shows("Switch rate 9600 baud")) << screen.Text();
  for (char c : std::string("Ver\r")) {
    s.Type(std::string(1, c));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  EXPECT_TRUE(shows(">Ver")) << screen.Text();
  EXPECT_TRUE(shows("JEX ")) << screen.Text();
  s.Type("\x1bx");
  EXPECT_EQ(s.Wait(), 0);
  EXPECT_TRUE(s.SettingsRestored());
  ::kill(instrument, SIGTERM);
  int status = 0;
  ::waitpid(instrument, &status, 0);
}

}  // namespace
}  // namespace ttytest
