// The transfer's bytes: records, packet frames, and the checks of recorder names.
#include "programs/recorder/lib/transfer_codec.h"

#include <gtest/gtest.h>

#include <cstring>

#include "programs/recorder/lib/transfer.h"

namespace {

// Checks the conversions between the wire's bytes and the program's structures, with no port or
// clock involved. A record is decoded, compared field by field and encoded again, which must give
// back the same bytes. Packet lengths, names and percentages are tried with tables of cases on
// both sides of a limit.
TEST(TransferCodec, TheCardConfigurationFieldByField) {
  std::uint8_t b[80] = {};
  std::memcpy(b, "Model X", 7);
  std::memcpy(b + 42, "Rev", 3);
  std::memcpy(b + 52, "SN-9", 4);
  // Low byte first: 00 00 00 04 is 0x04000000, or 67108864 bytes, and 00 04 is 0x0400.
  const std::uint8_t tail[6] = {0x00, 0x00, 0x00, 0x04, 0x00, 0x04};  // 64 MB, 1024 blocks
  std::memcpy(b + 74, tail, 6);
  const CardConfType c = DecodeCardConf(b);
  EXPECT_STREQ(c.Model, "Model X");
  EXPECT_STREQ(c.Revision, "Rev");
  EXPECT_STREQ(c.SerialNum, "SN-9");
  EXPECT_EQ(c.Size, 64 * 1024 * 1024);
  EXPECT_EQ(c.CardSizeInBlock, 1024);
  std::uint8_t again[80];
  // The filler is not zero, so a byte the encoder leaves unwritten, such as the padding behind a
  // short string, shows in the comparison.
  std::memset(again, 0xEE, sizeof again);
  EncodeCardConf(c, again);
  EXPECT_EQ(std::memcmp(b, again, 80), 0);
}

TEST(TransferCodec, TheDirectoryEntryFieldByField) {
  // The name takes 13 bytes, so the size starts at the odd offset 13. Day comes before month and
  // minute before hour.
  const std::uint8_t b[28] = {'D', 'E', 'P', '.', '0', '0', '1', 0, 0, 0, 0, 0, 0,  // name
                              0x10, 0x27, 0x00, 0x00,                               // 10000 bytes
                              0x05, 0x00,                                           // index 5
                              0x20,                                                 // attribute
                              0x0E, 0x00, 28, 2, 59, 23, 99, 58};                   // 14, 28 Feb, 23:59:58.99
  const RecFileDescType d = DecodeRecFileDesc(b);
  EXPECT_STREQ(d.FileName, "DEP.001");
  EXPECT_EQ(d.FileSize, 10000);
  EXPECT_EQ(d.FileIndex, 5);
  EXPECT_EQ(d.Attrib, 0x20);
  EXPECT_EQ(d.DateTime.year, 14);  // as on the wire; the listing adds 1980
  EXPECT_EQ(d.DateTime.day, 28);
  EXPECT_EQ(d.DateTime.month, 2);
  EXPECT_EQ(d.DateTime.minute, 59);
  EXPECT_EQ(d.DateTime.hour, 23);
  EXPECT_EQ(d.DateTime.sec100, 99);
  EXPECT_EQ(d.DateTime.second, 58);
  std::uint8_t again[28];
  EncodeRecFileDesc(d, again);
  EXPECT_EQ(std::memcmp(b, again, 28), 0);
}

TEST(TransferCodec, APacketIsItsLengthItsDataAndTheSumOfTheData) {
  const std::uint8_t data[3] = {1, 2, 0xFF};
  // The sum starts at 0xA596, as the empty packet shows, and leaves the length out: 1 + 2 + 0xFF
  // is 0x102, which makes 0xA698, sent as 98 A6.
  EXPECT_EQ(FramePacket(data), (std::vector<std::uint8_t>{7, 0, 1, 2, 0xFF, 0x98, 0xA6}));
  EXPECT_EQ(FramePacket({}), (std::vector<std::uint8_t>{4, 0, 0x96, 0xA5}));
  EXPECT_TRUE(PacketSumMatches(data, 0xA698));
  EXPECT_FALSE(PacketSumMatches(data, 0xA697));
  EXPECT_TRUE(PacketSumMatches({}, 0xA596));
}

TEST(TransferCodec, ALengthBelowFourOrDataLongerThanTheRoomIsABadPacket) {
  struct Case {
    std::uint16_t length, room, data;
    bool possible;
  } cases[] = {
      {4, 28, 0, true},    {32, 28, 28, true},  {31, 28, 27, true}, {33, 28, 28, false},
      {3, 28, 0, false},   {0, 1024, 0, false}, {1028, 1024, 1024, true}, {1029, 1024, 1024, false},
      {65535, 2, 2, false},
  };
  // The length less 4 must lie between 0 and the room: 32 - 4 = 28 fits, 33 - 4 = 29 does not.
  // Length 31 passes too, so an exact record size has to be checked elsewhere.
  for (const Case& c : cases) {
    const PacketPlan p = PlanPacket(c.length, c.room);
    EXPECT_EQ(p.possible, c.possible) << c.length << " " << c.room;
    if (c.possible) {
      EXPECT_EQ(p.data_bytes, c.data) << c.length;
    }
  }
}

TEST(TransferCodec, ANameMustStayInsideTheDestination) {
  auto name = [](const char* bytes, std::size_t n) {
    struct N {
      char v[13];
    } r{};
    // The field starts zeroed, so up to 12 characters leave a terminator; 13 fill it and leave
    // none.
    std::memcpy(r.v, bytes, n);
    return r;
  };
  struct Case {
    const char* bytes;
    std::size_t n;
    NameCheck check;
  } cases[] = {
      {"DEP0001", 7, NameCheck::kOk},          {"DEP.001", 7, NameCheck::kOk},
      {"..X", 3, NameCheck::kOk},              {"TWELVECHARS!", 12, NameCheck::kOk},
      {"", 0, NameCheck::kEmpty},              {".", 1, NameCheck::kDotName},
      {"..", 2, NameCheck::kDotName},          {"../UP", 5, NameCheck::kSeparator},
      {"A/B", 3, NameCheck::kSeparator},       {"A\\B", 3, NameCheck::kSeparator},
      {"C:X", 3, NameCheck::kSeparator},       {"BEL\aX", 5, NameCheck::kControl},
      {"DEL\x7F", 4, NameCheck::kControl},     {"THIRTEENCHARS", 13, NameCheck::kNoTerminator},
  };
  for (const Case& c : cases) {
    const auto n = name(c.bytes, c.n);
    EXPECT_EQ(CheckRecorderName(n.v), c.check) << c.bytes;
    const auto command = DownloadCommand(n.v);
    EXPECT_EQ(command.has_value(), c.check == NameCheck::kOk) << c.bytes;
    if (command) {
      EXPECT_EQ(*command, std::string("download ") + c.bytes);
      // The longest name that passes has 12 characters, so the longest command has 9 + 12 = 21.
      EXPECT_LE(command->size(), kMaxCommandChars);
    }
  }
  EXPECT_EQ(PrintableName(name("BEL\aX", 5).v), "BEL?X");
  EXPECT_EQ(PrintableName(name("THIRTEENCHARS", 13).v), "THIRTEENCHARS");
}

TEST(TransferCodec, ThePercentageIsHeldToItsThreePlaces) {
  struct Case {
    std::int64_t count;
    std::int32_t size;
    int percent;
  } cases[] = {
      {1024, 2048, 50}, {2048, 2048, 100}, {1, 3, 33},       {1024, 0, 0},         {1024, -5, 0},
      {4096, 1024, 400}, {1 << 30, 1, 999}, {1024, 0x7FFFFFFF, 0}, {0, 1000, 0},
  };
  // Fractions are dropped, a size of 0 or less gives 0, and 999 is the ceiling. The count times
  // 100 needs 64 bits: for 1 << 30 it no longer fits in 32.
  for (const Case& c : cases) EXPECT_EQ(DownloadPercentage(c.count, c.size), c.percent) << c.count << "/" << c.size;
}

}  // namespace
