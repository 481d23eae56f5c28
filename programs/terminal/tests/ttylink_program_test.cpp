// TTYLINK as a user runs it: the built program on a terminal (a pseudo-terminal), its
// COM1 a second pseudo-terminal whose other end the test holds, keys typed as a
// terminal sends them, on the real clock.
#include <gtest/gtest.h>

#include <thread>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/tests/com_pty.h"
#include "test_support/pty_session.h"
#include "test_support/temp_dir.h"
#include "test_support/terminal_screen.h"

namespace ttytest {
namespace {

using testsupport::Bytes;
using testsupport::TempDir;

constexpr const char* kAltS = "\x1bs";
constexpr const char* kAltX = "\x1bx";
constexpr const char* kAltC = "\x1b" "c";
constexpr const char* kAltF = "\x1b" "f";
constexpr const char* kAltF1 = "\x1b[1;3P";

// The program on a terminal, its COM1 on a pseudo-terminal whose far end `com` opens;
// ready for keys once the screen is up.
class Session {
 public:
  Session(const TempDir& dir, ComPty& com)
      : com_(com), session_(TTYLINK_EXE, {}, dir.path().string(), {ComPty::kEnv}, 80, 25) {}
  testsupport::PtySession& operator*() { return session_; }
  testsupport::PtySession* operator->() { return &session_; }
  bool Ready() {
    if (!Shows("Kelvane Terminal Emulator") || !session_.WaitForRawMode()) return false;
    return com_.Attach(session_.shown());
  }
  // Reads the program's output until its screen shows `text` (true), or it has ended
  // or `seconds` have passed (false).
  bool Shows(const std::string& text, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      Pump();
      if (screen_.Shows(text)) return true;
      if (std::chrono::steady_clock::now() > until) return false;
    }
  }
  // Reads what the program writes for a moment (a terminal that keeps up).
  void Pump() {
    session_.WaitFor("\x01", 0.02);
    screen_.Feed(std::string_view(session_.shown()).substr(fed_));
    fed_ = session_.shown().size();
  }
  const testsupport::TerminalScreen& screen() const { return screen_; }
  // Types a lone Esc: the terminal's escape time must pass before the next key.
  void TypeEsc() {
    session_.Type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

 private:
  ComPty& com_;
  testsupport::PtySession session_;
  testsupport::TerminalScreen screen_;
  std::size_t fed_ = 0;
};

TEST(TtylinkProgram, SettingsAreSavedAndReadBackByteExact) {
  TempDir dir;
  {
    ComPty com;
    Session s(dir, com);
    ASSERT_TRUE(s.Ready()) << s.screen().Text();
    s->Type(kAltS);
    ASSERT_TRUE(s.Shows("CURRENT SETTINGS: 9600, 1, N, 8, 1"));
    s->Type("9e");
    ASSERT_TRUE(s.Shows("115200, 1, E, 8, 1"));
    s.TypeEsc();
    s->Type(kAltX);
    EXPECT_EQ(s->Wait(), 0) << s->shown();
    EXPECT_TRUE(s->SettingsRestored());
  }
  CommParamType p = DefaultCommParam();
  p.baudRate = 115200;
  p.parity = 2;
  const CommParamBytes expected = EncodeCommParam(p);
  const Bytes saved = dir.ReadBytes("TTYLINK.SET");
  EXPECT_EQ(saved, Bytes(expected.begin(), expected.end()));
  {
    ComPty com;
    Session s(dir, com);
    ASSERT_TRUE(s.Ready()) << s.screen().Text();
    s->Type(kAltS);
    ASSERT_TRUE(s.Shows("CURRENT SETTINGS: 115200, 1, E, 8, 1"));
    s.TypeEsc();
    s->Type(kAltX);
    EXPECT_EQ(s->Wait(), 0);
  }
  EXPECT_EQ(dir.ReadBytes("TTYLINK.SET"), saved);
}

TEST(TtylinkProgram, CommandFilesGoOutWithCarriageReturnsWhateverTheirLineEnds) {
  TempDir dir;
  dir.Write("CRLF.CMD", "SET RATE 10\r\nSTART\r\n");
  dir.Write("LF.CMD", "SET RATE 10\nSTART\n");
  ComPty com;
  Session s(dir, com);
  ASSERT_TRUE(s.Ready()) << s.screen().Text();
  for (const char* name : {"crlf", "lf"}) {
    s->Type(kAltC);
    ASSERT_TRUE(s.Shows("without extension (.CMD assumed):"));
    s->Type(std::string(name) + "\r");
    EXPECT_EQ(com.Receive(18), "SET RATE 10\rSTART\r") << name;
  }
  s->Type(kAltX);
  EXPECT_EQ(s->Wait(), 0);
}

TEST(TtylinkProgram, TheLogHoldsWhatCameWithCarriageReturnAndLineFeed) {
  TempDir dir;
  ComPty com;
  Session s(dir, com);
  ASSERT_TRUE(s.Ready()) << s.screen().Text();
  s->Type(kAltF);
  ASSERT_TRUE(s.Shows("Please enter a log file name:"));
  s->Type("probe.log\r");
  ASSERT_TRUE(s.Shows("Log File (probe.log)"));
  ASSERT_TRUE(com.Send("VELOCITY 1.25\nDONE\r\n>"));
  ASSERT_TRUE(s.Shows("DONE"));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (s.screen().Row(4).substr(0, 1) != ">" && std::chrono::steady_clock::now() < until) s.Pump();
  s->Type(kAltF);
  ASSERT_TRUE(s.Shows("Log File (None)"));
  EXPECT_EQ(dir.Read("probe.log"), "VELOCITY 1.25\r\nDONE\r\r\n>");
  s->Type(kAltX);
  EXPECT_EQ(s->Wait(), 0);
}

TEST(TtylinkProgram, Rs485AddressThreeSendsF0E0F3) {
  TempDir dir;
  ComPty com;
  Session s(dir, com);
  ASSERT_TRUE(s.Ready()) << s.screen().Text();
  s->Type(kAltF1);
  ASSERT_TRUE(s.Shows("Please enter the system address (1-15)"));
  s->Type("3\r");
  EXPECT_EQ(com.Receive(3), "\xF0\xE0\xF3");
  for (const char* refused : {"0", "16", "x"}) {
    s->Type(kAltF1);
    ASSERT_TRUE(s.Shows("Please enter the system address (1-15)"));
    s->Type(std::string(refused) + "\r");
    ASSERT_TRUE(s.Shows("Cannot open file:")) << refused;
    s->Type("\r");
  }
  s->Type("z");
  EXPECT_EQ(com.Receive(1), "z");  // nothing went out for the refused answers
  s->Type(kAltX);
  EXPECT_EQ(s->Wait(), 0);
}

// A minute of a continuous stream at 115200 baud: every byte reaches the log, in
// order, none lost to an overrun on the way.
TEST(TtylinkProgram, AMinuteAt115200BaudLosesNoByte) {
  TempDir dir;
  CommParamType p = DefaultCommParam();
  p.baudRate = 115200;
  const CommParamBytes settings = EncodeCommParam(p);
  dir.Write("TTYLINK.SET", Bytes(settings.begin(), settings.end()));
  ComPty com;
  Session s(dir, com);
  ASSERT_TRUE(s.Ready()) << s.screen().Text();
  s->Type(kAltF);
  ASSERT_TRUE(s.Shows("Please enter a log file name:"));
  s->Type("stream.log\r");
  ASSERT_TRUE(s.Shows("Log File (stream.log)"));

  std::string stream;
  for (int line = 0; stream.size() < 11520 * 60; ++line) {
    char text[128];
    std::snprintf(text, sizeof text, "%08d ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789\r\n", line);
    stream += text;
  }
  bool sent = false;
  std::thread writer([&] { sent = com.Send(stream, 120); });
  // The program's screen is read meanwhile, as a terminal does.
  const std::string log = dir / "stream.log";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  std::string expected;
  for (char c : stream) {
    if (c == '\n') expected += '\r';
    expected += c;
  }
  while (std::filesystem::file_size(log) < expected.size() && std::chrono::steady_clock::now() < until)
    s.Pump();
  writer.join();
  EXPECT_TRUE(sent);
  s->Type(kAltF);
  s->Type(kAltX);
  EXPECT_EQ(s->Wait(), 0);
  const std::string got = dir.Read("stream.log");
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the log differs from what was sent";
}

// With a key script that runs out before Alt+X the program ends as every program that
// waits in vain for a key: one line on standard error, status 86, the log complete.
TEST(TtylinkProgram, AKeyScriptThatRunsOutEndsTheProgramWithTheLogClosed) {
  TempDir dir;
  dir.Write("keys", "<A-f> \"end.log\" <Enter> <wait 200>\n");
  ComPty com;
  testsupport::PtySession s(TTYLINK_EXE, {}, dir.path().string(), {ComPty::kEnv, "PCSIM_KEYS=" + (dir / "keys")},
                            80, 25);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!com.Attach(s.shown()) && std::chrono::steady_clock::now() < until) s.WaitFor("\x01", 0.001);
  ASSERT_TRUE(com.Send("BEFORE THE END\r\n"));
  EXPECT_EQ(s.Wait(), 86) << s.shown();
  EXPECT_NE(s.shown().find("the key script has run out"), std::string::npos);
  EXPECT_EQ(dir.Read("end.log"), "BEFORE THE END\r\r\n");
}

}  // namespace
}  // namespace ttytest
