/*
 * Pins a 16-bit additive checksum that starts at 0xA596 and adds each byte as unsigned, and shows
 * that a block summed in pieces through a carried accumulator gives the same value.
 */
#include "util/checksum.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ComputeCheckSum, KnownValues) {
  EXPECT_EQ(ComputeCheckSum("", 0), 0xA596);
  EXPECT_EQ(ComputeCheckSum("abc", -5), 0xA596);
  // 0x61 + 0x62 + 0x63 = 0x126, and 0xA596 + 0x126 = 0xA6BC.
  EXPECT_EQ(ComputeCheckSum("abc", 3), 0xA6BC);
  std::vector<unsigned char> ff(256, 0xFF);
  EXPECT_EQ(ComputeCheckSum(ff.data(), 256), 0xA496);  // wraps modulo 65536
  const unsigned char high[] = {0x80, 0xFF};           // bytes count unsigned
  EXPECT_EQ(ComputeCheckSum(high, 2), 0xA596 + 0x80 + 0xFF);
}

TEST(AccCheckSum, PiecesGiveTheWholeBlocksSum) {
  std::vector<unsigned char> block(300);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<unsigned char>(i * 7 + 3);
  const std::uint16_t whole = ComputeCheckSum(block.data(), 300);
  // Splits 0 and 300 make one piece empty: an empty first piece must still start the sum.
  for (int split : {0, 1, 150, 299, 300}) {
    std::uint16_t acc = 0x1234;  // Init 1 discards whatever the accumulator held
    AccCheckSum(block.data(), static_cast<std::int16_t>(split), &acc, 1);
    AccCheckSum(block.data() + split, static_cast<std::int16_t>(300 - split), &acc, 0);
    EXPECT_EQ(acc, whole) << split;
  }
}

}  // namespace
