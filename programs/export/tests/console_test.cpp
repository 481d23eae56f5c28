// The console's counter: coalesced redraws on a terminal, the final value elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "programs/export/jexread/console.h"

namespace {

// Stands in for the screen: the consoles under test get a writer that appends to the text and, in
// two tests, counts the calls, plus a clock the test controls. The tests then compare the exact
// characters, backspaces included, for a terminal and for other output.
struct Captured {
  std::string text;
  int writes = 0;
};

TEST(Console, OutputThatIsNoTerminalGetsTheCounterOnceAtItsFinalValue) {
  Captured cap;
  {
    // No Flush is called, so the text must be complete once con is destroyed at the end of the
    // block. cap is declared outside because the writer refers to it until then.
    jexport::Console con([&](std::string_view s) { cap.text += s; ++cap.writes; }, false,
                        [] { return 0.0; });
    con.Print("\nExtracting Sample:");
    con.MarkCounter();
    for (int i = 1; i <= 100000; ++i) con.UpdateCounter(i);
    con.Printf("\n\n\n<END OF FILE> found after %d samples have been extracted", 99999);
  }
  EXPECT_EQ(cap.text,
            "\nExtracting Sample: 100000\n\n\n<END OF FILE> found after 99999 samples have been extracted");
}

TEST(Console, TerminalRedrawsInPlaceAtMostTwentyFiveTimesASecond) {
  Captured cap;
  double now = 0;
  jexport::Console con([&](std::string_view s) { cap.text += s; ++cap.writes; }, true,
                      [&] { return now; });
  con.Print("\nab");
  con.Print("\nExtracting Sample:");
  con.MarkCounter();
  // One simulated second of 1,000,000 updates.
  for (int i = 1; i <= 1000000; ++i) {
    // Each update moves the clock by one microsecond, so nearly all updates fall between two
    // redraws.
    now = i * 1e-6;
    con.UpdateCounter(i);
  }
  con.Flush();
  // Each redraw goes back over the value shown.
  int redraws = 0;
  // Counts the first backspace of each run, since one redraw sends several.
  for (std::size_t p = 1; p < cap.text.size(); ++p) redraws += cap.text[p] == '\b' && cap.text[p - 1] != '\b';
  EXPECT_GE(redraws, 2);
  EXPECT_LE(redraws, jexport::Console::kRedrawsPerSecond + 2);
  EXPECT_EQ(cap.text.substr(0, 23), "\nab\nExtracting Sample: ");
  EXPECT_EQ(cap.text.substr(cap.text.size() - 9), "\b 1000000");
  EXPECT_LT(cap.writes, 40) << "one write per redraw";
}

TEST(Console, TextAfterTheCounterFollowsItsFinalValue) {
  Captured cap;
  // The clock stands still, so the 2 is held back until the next Print forces it out.
  jexport::Console con([&](std::string_view s) { cap.text += s; }, true, [] { return 0.0; });
  con.Print("X:");
  con.MarkCounter();
  con.UpdateCounter(1);
  con.UpdateCounter(2);
  con.Print("\nend");
  con.Flush();
  EXPECT_EQ(cap.text, "X: 1\b\b 2\nend");
  // A shorter value (which the exporters never show) still covers the longer one.
  cap.text.clear();
  con.MarkCounter();
  con.UpdateCounter(100);
  con.UpdateCounter(7);
  con.Flush();
  // " 100" takes four backspaces, and " 7" needs two blanks to cover the rest.
  EXPECT_EQ(cap.text, " 100\b\b\b\b 7  ");
}

}  // namespace
