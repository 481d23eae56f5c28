// RS485 selection, run in process against a simulated far end.
#include <gtest/gtest.h>

#include "programs/terminal/tests/ttylink_run.h"

namespace ttytest {
namespace {

// The address travels in the low four bits of the third byte: F0 and E0 go first, then F0 | 3 =
// F3.
TEST(TtylinkRs485, AddressThreeSendsF0E0F3TenMillisecondsApartAndShowsIt) {
  TtylinkRun run;
  ASSERT_EQ(run.Run("<A-F1> <shot ask> \"3\" <Enter> <wait 5> <shot s> <A-x>"), 0);
  const auto& bytes = run.peer().bytes;
  ASSERT_EQ(bytes.size(), 3u);
  EXPECT_EQ(bytes[0].value, 0xF0);
  EXPECT_EQ(bytes[1].value, 0xE0);
  EXPECT_EQ(bytes[2].value, 0xF3);
  // 10 ms between the bytes, and the millisecond that polled sending waits after each.
  for (int i : {1, 2}) {
    const pc::Nanos gap = bytes[static_cast<std::size_t>(i)].when - bytes[static_cast<std::size_t>(i) - 1].when;
    // The machine's clock is virtual, so the gap can be held between 11.0 and 11.1 ms however busy
    // the host is.
    EXPECT_GE(gap, 11 * pc::kMilli);
    EXPECT_LT(gap, 11 * pc::kMilli + 100 * pc::kMicro);
  }
  const Shot ask = run.ReadShot("ask");
  // At gives '?' for a cell that is not ASCII, so the marks at both ends match any such character.
  EXPECT_EQ(ask.At(32, 10, 30), "? Select system on RS485 bus ?");
  EXPECT_EQ(ask.At(21, 11, 38), "Please enter the system address (1-15)");
  const Shot s = run.ReadShot("s");
  EXPECT_EQ(s.At(76, 24, 4), "  3 ");
  EXPECT_EQ(s.Attribute(77, 24), 0x0E);  // yellow on black
  EXPECT_EQ(s.At(1, 24, 5), "Alt+B");
  EXPECT_FALSE(s.Shows("RS485 bus"));
}

TEST(TtylinkRs485, AnAnswerThatIsNoAddressShowsTheErrorWindowAndSendsNothing) {
  for (const char* answer : {"0", "16", "x", "-1"}) {
    SCOPED_TRACE(answer);
    TtylinkRun run;
    ASSERT_EQ(run.Run(std::string("<A-F1> \"") + answer + "\" <Enter> <shot error> <Enter> <shot s> <A-x>"), 0);
    EXPECT_TRUE(run.peer().bytes.empty());
    const Shot error = run.ReadShot("error");
    // The fixed wording takes 18 of the 20 characters compared, so "16" just fits, while "0" is
    // followed by one blank that shows nothing else was written after it.
    EXPECT_EQ(error.At(21, 11, 20), ("Cannot open file: " + std::string(answer) + "  ").substr(0, 20));
    EXPECT_EQ(run.ReadShot("s").At(76, 24, 4), "    ");
  }
}

TEST(TtylinkRs485, TwoDigitAddressesAndEveryOneFromOneToFifteen) {
  for (int address = 1; address <= 15; ++address) {
    SCOPED_TRACE(address);
    TtylinkRun run;
    ASSERT_EQ(run.Run("<A-F1> \"" + std::to_string(address) + "\" <Enter> <wait 5> <shot s> <A-x>"), 0);
    ASSERT_EQ(run.peer().bytes.size(), 3u);
    EXPECT_EQ(run.peer().bytes[2].value, 0xF0 | address);
    // The number is right-aligned in two places between blanks: 3 shows as "  3 " and 12 as " 12
    // ".
    char shown[8];
    std::snprintf(shown, sizeof shown, " %2d ", address);
    EXPECT_EQ(run.ReadShot("s").At(76, 24, 4), shown);
  }
}

}  // namespace
}  // namespace ttytest
