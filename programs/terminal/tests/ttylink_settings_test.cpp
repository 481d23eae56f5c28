// The settings window and "TTYLINK.SET", run in process against a simulated far end.
#include <gtest/gtest.h>

#include <cstring>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/tests/ttylink_run.h"

namespace ttytest {
namespace {

using testsupport::Bytes;

Bytes FileBytes(const CommParamType& p) {
  const CommParamBytes b = EncodeCommParam(p);
  return Bytes(b.begin(), b.end());
}

TEST(TtylinkSettings, WithoutAFileStartsAtTheDefaultsAndSavesThirtyBytes) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<A-x>"), 0);
  EXPECT_EQ(run.peer().settings.back().Describe(), "9600 8N1");
  EXPECT_EQ(run.dir().ReadBytes("TTYLINK.SET"), FileBytes(DefaultCommParam()));
}

TEST(TtylinkSettings, TheWindowShowsTheSettingsAndEachKeyChangesOne) {
  TtylinkRun run;
  CommParamType p = DefaultCommParam();
  p.parity = 1;
  run.dir().Write("TTYLINK.SET", FileBytes(p));
  ASSERT_EQ(run.Run("<A-s> <shot odd> <E> <shot even> <A-F7> <A-F2> <F2> <9> <Esc> <wait 3> <shot after> <A-x>"), 0);
  const Shot odd = run.ReadShot("odd");
  EXPECT_EQ(odd.At(24, 3, 34), "? Setup Communication Parameters ?");
  EXPECT_EQ(odd.At(12, 5, 40), "CURRENT SETTINGS: 9600, 1, O, 8, 1      ");
  EXPECT_EQ(odd.At(11, 20, 58), " D) RETURN TO DEFAULT SETTINGS   Esc) EXIT   YOUR CHOICE: ");
  EXPECT_EQ(odd.Attribute(10, 3), 0x13);   // cyan frame on blue
  EXPECT_EQ(odd.Attribute(26, 3), 0x1F);   // white title on blue
  EXPECT_EQ(odd.Attribute(12, 5), 0x0F);   // white on black inside
  EXPECT_EQ(odd.text[3][72], U'\u2588');   // the shadow, full blocks in black
  EXPECT_EQ(odd.Attribute(73, 4) & 0x0F, 0x00);
  EXPECT_EQ(odd.text[21][10], U'\u2588');
  EXPECT_EQ(odd.text[2][9], U'\u2554');   // the double frame
  EXPECT_EQ(run.ReadShot("even").At(12, 5, 40), "CURRENT SETTINGS: 9600, 1, E, 8, 1      ");
  const Shot after = run.ReadShot("after");
  EXPECT_EQ(after.At(22, 1, 10), " Kelvane T");  // the screen under the window is back
  EXPECT_EQ(after.At(10, 3, 10), "          ");
  CommParamType expected = p;
  expected.parity = 2;
  expected.dataBits = 7;
  expected.stopBits = 2;
  expected.serPort = 2;
  expected.baudRate = 115200;
  EXPECT_EQ(run.dir().ReadBytes("TTYLINK.SET"), FileBytes(expected));
  // Reopened on COM2 with the new settings; COM1 heard only the first open.
  EXPECT_EQ(run.peer(2).settings.back().Describe(), "115200 7E2");
  EXPECT_EQ(run.peer(1).settings.back().Describe(), "9600 8O1");
}

TEST(TtylinkSettings, EveryKeyOfTheWindow) {
  struct Case {
    const char* keys;
    const char* shows;
  } cases[] = {
      {"<1>", "300, 1, N, 8, 1"},    {"<2>", "1200, 1, N, 8, 1"},  {"<3>", "2400, 1, N, 8, 1"},
      {"<4>", "4800, 1, N, 8, 1"},   {"<5>", "9600, 1, N, 8, 1"},  {"<6>", "19200, 1, N, 8, 1"},
      {"<7>", "38400, 1, N, 8, 1"},  {"<8>", "57600, 1, N, 8, 1"}, {"<9>", "115200, 1, N, 8, 1"},
      {"<0>", "600, 1, N, 8, 1"},    {"<F2>", "9600, 2, N, 8, 1"}, {"<F2> <F1>", "9600, 1, N, 8, 1"},
      {"<o>", "9600, 1, O, 8, 1"},   {"<e>", "9600, 1, E, 8, 1"},  {"<H>", "9600, 1, H, 8, 1"},
      {"<l>", "9600, 1, L, 8, 1"},   {"<O> <n>", "9600, 1, N, 8, 1"},
      {"<A-F7>", "9600, 1, N, 7, 1"}, {"<A-F7> <A-F8>", "9600, 1, N, 8, 1"},
      {"<A-F2>", "9600, 1, N, 8, 2"}, {"<A-F2> <A-F1>", "9600, 1, N, 8, 1"},
      {"<9> <F2> <E> <A-F7> <A-F2> <d>", "9600, 1, N, 8, 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TtylinkRun run;
    ASSERT_EQ(run.Run(std::string("<A-s> ") + c.keys + " <shot s> <Esc> <A-x>"), 0);
    // The earlier values written in black first: a shorter line leaves nothing visible.
    const Shot s = run.ReadShot("s");
    EXPECT_EQ(s.Visible(30, 5, 20), std::string(c.shows) + std::string(20 - std::strlen(c.shows), ' '));
    EXPECT_EQ(s.Attribute(30, 5), 0x0F);
  }
}

TEST(TtylinkSettings, AKeyTheWindowDoesNotTakeSoundsATone) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<A-s> <x> <Tab> <Esc> <A-x>"), 0);
  EXPECT_EQ(pc::SpeakerLog(), (std::vector<pc::Tone>{{1000, 200}, {1000, 200}}));
  EXPECT_EQ(run.dir().ReadBytes("TTYLINK.SET"), FileBytes(DefaultCommParam()));
}

// Leaving with Esc alone keeps the port as it is, with what it received meanwhile;
// a change reopens it, which starts it with empty rings.
TEST(TtylinkSettings, ThePortIsReopenedOnlyWhenASettingChanged) {
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "changed" : "unchanged");
    TtylinkRun run;
    run.machine().scheduler().At(100 * pc::kMilli, [&run] { run.peer().far().Send(std::string_view("KEPT")); });
    ASSERT_EQ(run.Run(std::string("<A-s> <wait 300> ") + (change ? "<9> " : "") + "<Esc> <wait 10> <shot s> <A-x>"), 0);
    EXPECT_EQ(run.ReadShot("s").At(1, 2, 4), change ? "    " : "KEPT");
    EXPECT_EQ(run.peer().settings.back().Describe(), change ? "115200 8N1" : "9600 8N1");
  }
}

TEST(TtylinkSettings, ALogOpenAtExitIsMarkedInTheFile) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<A-f> \"run.log\" <Enter> <A-x>"), 0);
  const Bytes b = run.dir().ReadBytes("TTYLINK.SET");
  ASSERT_EQ(b.size(), 30u);
  EXPECT_EQ(Bytes(b.begin() + 18, b.begin() + 26), Bytes(8, 0));  // no pointers in the file
  EXPECT_EQ(b[26], 1);
  EXPECT_EQ(b[27], 0);
  // Read back, the mark is cleared: the next run starts without a log.
  TtylinkRun again;
  again.dir().Write("TTYLINK.SET", b);
  ASSERT_EQ(again.Run("<shot s> <A-x>"), 0);
  EXPECT_TRUE(again.ReadShot("s").Shows("Log File (None)"));
  EXPECT_EQ(again.dir().ReadBytes("TTYLINK.SET")[26], 0);
}

}  // namespace
}  // namespace ttytest
