// Little-endian fields: the bytes of each width, and a value read back as written.
#include "util/byte_order.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each Put is followed by a check of the raw bytes, a read back or both, so an order mistake made
// alike in Put and Get still shows.
TEST(ByteOrder, FieldsAreLowByteFirstAndReadBackWhole) {
  std::uint8_t b[8] = {};
  PutLe16(b, 0xA596);
  EXPECT_EQ(Bytes(b, b + 2), (Bytes{0x96, 0xA5}));
  EXPECT_EQ(GetLe16(b), 0xA596);
  // In two's complement -2 is 0xFFFE, so 0xFE comes first.
  PutLeI16(b, -2);
  EXPECT_EQ(Bytes(b, b + 2), (Bytes{0xFE, 0xFF}));
  EXPECT_EQ(GetLeI16(b), -2);
  PutLe32(b, 0x01020304);
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x04, 0x03, 0x02, 0x01}));
  EXPECT_EQ(GetLe32(b), 0x01020304u);
  PutLeI32(b, -150000);
  EXPECT_EQ(GetLeI32(b), -150000);
  PutLeF32(b, 1.5f);  // 0x3FC00000
  EXPECT_EQ(Bytes(b, b + 4), (Bytes{0x00, 0x00, 0xC0, 0x3F}));
  EXPECT_EQ(GetLeF32(b), 1.5f);
  PutLe64(b, 0x0102030405060708ULL);
  EXPECT_EQ(Bytes(b, b + 8), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(GetLe64(b), 0x0102030405060708ULL);
  // -0.0 compares equal to 0.0, so only signbit can show a lost sign.
  PutLeF64(b, -0.0);
  EXPECT_TRUE(std::signbit(GetLeF64(b)));
  // Any alignment.
  std::array<std::uint8_t, 7> odd{};
  // Bytes 3 to 6 end exactly at the array's last element.
  PutLeF32(odd.data() + 3, -2.25f);
  EXPECT_EQ(GetLeF32(odd.data() + 3), -2.25f);
}

}  // namespace
