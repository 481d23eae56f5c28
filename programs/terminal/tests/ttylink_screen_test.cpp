// TTYLINK's screen, keys and colours, run in process against a simulated far end.
#include <gtest/gtest.h>

#include "programs/terminal/tests/ttylink_run.h"

namespace ttytest {
namespace {

using testsupport::Bytes;

constexpr int kBlueWhite = 0x1F, kBlueYellow = 0x1E, kBlueLightRed = 0x1C, kBlueLightCyan = 0x1B;

TEST(TtylinkScreen, TitleBarTerminalAreaAndHotKeyLines) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<shot start> <A-x>"), 0);
  const Shot s = run.ReadShot("start");
  EXPECT_EQ(s.At(22, 1, 37), " Kelvane Terminal Emulator (Ver 4.1) ");
  EXPECT_EQ(s.Attribute(22, 1), 0x70);  // black on light grey
  EXPECT_EQ(s.Attribute(1, 1) & 0xF0, 0x70);
  EXPECT_EQ(s.Row(24), "Alt+B ? Break   Alt+X ? Exit   Alt+S ? Setup   Alt+F1 ? Select RS485 Device" +
                           std::string(5, ' '));
  EXPECT_EQ(s.Row(25), "Alt+C ? Command File   Alt+F ? Log File (None)" + std::string(34, ' '));
  EXPECT_EQ(s.text[23][6], U'\u2192');  // the PC character set's right arrow
  // The key names in red on light grey, the rest black on light grey.
  EXPECT_EQ(s.Attribute(1, 24), 0x74);
  EXPECT_EQ(s.Attribute(6, 24), 0x70);
  EXPECT_EQ(s.Attribute(42, 25), 0x74);  // "None"
  EXPECT_EQ(s.Attribute(80, 25) & 0xF0, 0x70);
  // Rows 2 to 23 blank on blue.
  for (int y : {2, 12, 23}) {
    EXPECT_EQ(s.Row(y), std::string(80, ' '));
    EXPECT_EQ(s.Attribute(1, y) & 0xF0, 0x10);
    EXPECT_EQ(s.Attribute(80, y) & 0xF0, 0x10);
  }
}

// Typed keys are not shown locally: the instrument's echo is, in white; what comes
// after a carriage return is its reply, in yellow, up to its prompt '>'. At the start
// the terminal waits for a prompt too.
TEST(TtylinkScreen, EchoInWhiteReplyInYellowUntilThePrompt) {
  TtylinkRun run;
  run.AnswerLikeAnInstrument("\r\nOK\r\n>");
  run.peer().far().Send(std::string_view("HELLO\r\n>"));
  // Typed as a person types, each echo back before the next key.
  ASSERT_EQ(run.Run("<wait 50> <shot banner> \"a\" <wait 10> \"b\" <wait 10> <Enter> <wait 50> \"c\" <wait 20> "
                    "<shot s> <A-x>"),
            0);
  EXPECT_EQ(run.peer().text(), "ab\rc");
  const Shot banner = run.ReadShot("banner");
  EXPECT_EQ(banner.At(1, 2, 6), "HELLO ");
  EXPECT_EQ(banner.Attribute(1, 2), kBlueYellow);
  const Shot s = run.ReadShot("s");
  EXPECT_EQ(s.At(1, 3, 4), ">ab ");
  EXPECT_EQ(s.Attribute(1, 3), kBlueYellow);  // the prompt keeps the reply's colour
  EXPECT_EQ(s.Attribute(2, 3), kBlueWhite);   // a key was typed: white again
  EXPECT_EQ(s.At(1, 4, 3), "OK ");
  EXPECT_EQ(s.Attribute(1, 4), kBlueYellow);
  EXPECT_EQ(s.At(1, 5, 3), ">c ");
  EXPECT_EQ(s.Attribute(1, 5), kBlueYellow);
  EXPECT_EQ(s.Attribute(2, 5), kBlueWhite);
}

// Every received byte shows, whatever its value; the terminal area scrolls within rows
// 2 to 23 and leaves the hot-key lines alone.
TEST(TtylinkScreen, ReceivedTextScrollsInsideTheTerminalArea) {
  TtylinkRun run;
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  run.peer().on_byte = [&run, text](std::uint8_t) { run.peer().far().Send(std::string_view(text)); };
  ASSERT_EQ(run.Run("<Enter> <wait 3000> <shot s> <A-x>"), 0);
  const Shot s = run.ReadShot("s");
  EXPECT_EQ(s.At(1, 2, 8), "line 9  ");
  EXPECT_EQ(s.At(1, 22, 8), "line 29 ");
  EXPECT_EQ(s.At(1, 1, 22).substr(0, 1), " ");
  EXPECT_EQ(s.At(22, 1, 8), " Kelvane");
  EXPECT_EQ(s.At(1, 24, 5), "Alt+B");
}

TEST(TtylinkScreen, BreakHoldsTheLineFiveHundredMillisecondsAndEmptiesTheRings) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("\"x\" <A-b> <wait 5> <shot s> <A-x>"), 0);
  ASSERT_EQ(run.peer().breaks.size(), 2u);
  EXPECT_TRUE(run.peer().breaks[0].on);
  EXPECT_FALSE(run.peer().breaks[1].on);
  const pc::Nanos held = run.peer().breaks[1].when - run.peer().breaks[0].when;
  EXPECT_GE(held, 500 * pc::kMilli);
  EXPECT_LT(held, 501 * pc::kMilli);
  const Shot s = run.ReadShot("s");
  EXPECT_EQ(s.At(1, 3, 8), "<BREAK> ");
  EXPECT_EQ(s.Attribute(1, 3), kBlueLightRed);
}

// What comes back while a command file is sent shows in light cyan; what is still on its
// way when the file ends shows afterwards, in the terminal's own colours.
TEST(TtylinkScreen, RepliesDuringACommandFileShowInLightCyan) {
  TtylinkRun run;
  run.dir().Write("PING.CMD", "PING\r\n");
  run.AnswerLikeAnInstrument("");
  ASSERT_EQ(run.Run("<A-c> \"ping\" <Enter> <wait 20> <shot s> <A-x>"), 0);
  EXPECT_EQ(run.peer().text(), "PING\r");
  const Shot s = run.ReadShot("s");
  EXPECT_EQ(s.At(1, 2, 5), "PING ");
  EXPECT_EQ(s.Attribute(1, 2), kBlueLightCyan);
  EXPECT_EQ(s.Attribute(4, 2), kBlueYellow);  // the echo of G arrived after the file ended
}

}  // namespace
}  // namespace ttytest
