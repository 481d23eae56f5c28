#include "drivers/serial/tests/comm_fixture.h"

namespace {

TEST_F(CommTest, ABreakIsSeenByTheFarEndForItsWholeLengthInEitherVariant) {
  struct Case {
    bool rounds;  // FDQ and PRBDIAG: 1-ms rounds of writing the break again
    int length;
  } cases[] = {{false, 1000}, {false, 500}, {true, 1000}, {true, 1}};
  for (const Case& c : cases) {
    SetCommDriverOptions({false, c.rounds, SIZE_MAX});
    ASSERT_EQ(OpenCommPort(1, 1200, kParityEven, 7, 2, 1, 64, 64), 0);
    peer().breaks.clear();
    const std::size_t formats = peer().settings.size();
    const pc::Nanos t0 = now();
    SendBreak(1, c.length);
    ASSERT_EQ(peer().breaks.size(), 2u) << c.rounds << " " << c.length;
    EXPECT_TRUE(peer().breaks[0].on);
    EXPECT_FALSE(peer().breaks[1].on);
    const pc::Nanos held = peer().breaks[1].when - peer().breaks[0].when;
    EXPECT_GE(held, c.length * pc::kMilli);
    EXPECT_LE(held, c.length * pc::kMilli + c.length * 2 * pc::kMicro + 10 * pc::kMicro);
    EXPECT_LT(peer().breaks[0].when - t0, 10 * pc::kMicro);
    // The line control is back as opened, and the line never saw another format.
    EXPECT_EQ(uart().lcr(), 0x1E);
    EXPECT_EQ(peer().settings.size(), formats);
    ASSERT_EQ(SendCommInt(1, "ok", 2), 2);
    pc::delay(30);
    EXPECT_EQ(peer().text().substr(peer().text().size() - 2), "ok");
    CloseCommPort(1);
  }
}

}  // namespace
