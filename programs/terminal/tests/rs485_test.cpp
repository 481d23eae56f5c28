/*
 * Checks the two steps of a selection that need no port or screen: turning a typed answer into an
 * address, and an address into the three bytes sent.
 */
#include "programs/terminal/rs485.h"

#include <gtest/gtest.h>

namespace {

// Leading digits count and the rest is ignored, so "3x" is 3. The last case is 2^32 + 3, which
// would wrap to 3 in 32 bits.
TEST(Rs485, AnswersConvertAsPercentDFromOneToFifteen) {
  struct Case {
    const char* answer;
    std::optional<int> address;
  } cases[] = {
      {"3", 3},        {"1", 1},           {"15", 15},        {"03", 3},
      {"+7", 7},       {"3x", 3},          {"0", std::nullopt}, {"16", std::nullopt},
      {"-3", std::nullopt}, {"x", std::nullopt}, {"", std::nullopt},
      {"4294967299", std::nullopt},  // does not fit an int: never taken as 3
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRs485Address(c.answer), c.address) << '"' << c.answer << '"';
}

// The address fills the low four bits of the last byte, so 15 gives 0xFF.
TEST(Rs485, SelectionIsF0E0AndF0OrTheAddress) {
  using B = std::array<std::uint8_t, 3>;
  EXPECT_EQ(Rs485SelectionBytes(3), (B{0xF0, 0xE0, 0xF3}));
  EXPECT_EQ(Rs485SelectionBytes(1), (B{0xF0, 0xE0, 0xF1}));
  EXPECT_EQ(Rs485SelectionBytes(15), (B{0xF0, 0xE0, 0xFF}));
}

}  // namespace
