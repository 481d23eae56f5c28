// The console's counter: coalesced redraws on a terminal, the final value elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "programs/export/jexread/console.h"

namespace {

struct Captured {
  std::string text;
  int writes = 0;
};

TEST(Console, OutputThatIsNoTerminalGetsTheCounterOnceAtItsFinalValue) {
  Captured cap;
  {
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
    now = i * 1e-6;
    con.UpdateCounter(i);
  }
  con.Flush();
  const std::string move = "\r\x1b[18C";
  int redraws = 0;
  for (std::size_t p = cap.text.find(move); p != std::string::npos; p = cap.text.find(move, p + 1))
    ++redraws;
  EXPECT_GE(redraws, 2);
  EXPECT_LE(redraws, jexport::Console::kRedrawsPerSecond + 2);
  EXPECT_EQ(cap.text.substr(0, 21), "\nab\nExtracting Sample");
  EXPECT_EQ(cap.text.substr(cap.text.size() - move.size() - 8), move + " 1000000");
}

TEST(Console, TextAfterTheCounterFollowsItsFinalValue) {
  Captured cap;
  jexport::Console con([&](std::string_view s) { cap.text += s; }, true, [] { return 0.0; });
  con.Print("X:");
  con.MarkCounter();
  con.UpdateCounter(1);
  con.UpdateCounter(2);
  con.Print("\nend");
  con.Flush();
  EXPECT_EQ(cap.text, "X:\r\x1b[2C 1\r\x1b[2C 2\nend");
}

}  // namespace
