#include "programs/terminal/comm_param.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support/temp_dir.h"

namespace {

using testsupport::Bytes;
using testsupport::ScratchDir;

// The defaults as the file holds them, byte by byte.
const Bytes kDefaultBytes = {
    0x01, 0x00,              // serPort 1
    0x80, 0x25, 0x00, 0x00,  // baudRate 9600
    0x00, 0x00,              // parity none
    0x08, 0x00,              // dataBits 8
    0x01, 0x00,              // stopBits 1
    0x01, 0x00,              // overWriteEnable 1
    0x00, 0x04,              // xmtBuffSize 1024
    0x00, 0x04,              // recBuffSize 1024
    0x00, 0x00, 0x00, 0x00,  // fpLog
    0x00, 0x00, 0x00, 0x00,  // fileNameLog
    0x00, 0x00,              // logActive
    0x00, 0x00,              // logFormat
};

// Every field with a value of its own: COM2, 115200, odd, 7, 2, overwrite 0, rings of
// 2048 and 256, the two pointers as a DOS file might hold them, log active, format 5.
const Bytes kOwnBytes = {0x02, 0x00, 0x00, 0xC2, 0x01, 0x00, 0x01, 0x00, 0x07, 0x00,
                         0x02, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x34, 0x12,
                         0xCD, 0xAB, 0x78, 0x56, 0x00, 0x90, 0x01, 0x00, 0x05, 0x00};

CommParamType Own() {
  CommParamType p;
  p.serPort = 2;
  p.baudRate = 115200;
  p.parity = 1;
  p.dataBits = 7;
  p.stopBits = 2;
  p.overWriteEnable = 0;
  p.xmtBuffSize = 2048;
  p.recBuffSize = 256;
  p.fpLog = 0xABCD1234;
  p.fileNameLog = 0x90005678;
  p.logActive = 1;
  p.logFormat = 5;
  return p;
}

Bytes ToBytes(const CommParamBytes& b) { return Bytes(b.begin(), b.end()); }

TEST(CommParam, RecordIsThirtyBytesFieldByFieldLittleEndian) {
  EXPECT_EQ(ToBytes(EncodeCommParam(DefaultCommParam())), kDefaultBytes);
  EXPECT_EQ(ToBytes(EncodeCommParam(Own())), kOwnBytes);
  CommParamBytes b{};
  std::copy(kOwnBytes.begin(), kOwnBytes.end(), b.begin());
  EXPECT_EQ(DecodeCommParam(b), Own());
}

TEST(CommParam, LoadTakesTheFileAndClearsWhatBelongsToTheRunThatSavedIt) {
  ScratchDir dir;
  dir.Write("TTYLINK.SET", kOwnBytes);
  CommParamType expected = Own();
  expected.fpLog = 0;
  expected.fileNameLog = 0;
  expected.logActive = 0;
  EXPECT_EQ(LoadCommParam(), expected);  // logFormat 5 is kept as read
  // The DOS name finds the file whatever its case.
  std::filesystem::rename(dir / "TTYLINK.SET", dir / "ttylink.set");
  EXPECT_EQ(LoadCommParam(), expected);
}

TEST(CommParam, MissingShortOrUnreadableFileGivesTheDefaults) {
  ScratchDir dir;
  EXPECT_EQ(LoadCommParam(), DefaultCommParam());
  dir.Write("TTYLINK.SET", Bytes(kOwnBytes.begin(), kOwnBytes.end() - 1));
  EXPECT_EQ(LoadCommParam(), DefaultCommParam());
  std::filesystem::remove(dir / "TTYLINK.SET");
  ASSERT_EQ(::mkfifo((dir / "TTYLINK.SET").c_str(), 0644), 0);  // no writer: never waited on
  EXPECT_EQ(LoadCommParam(), DefaultCommParam());
  std::filesystem::remove(dir / "TTYLINK.SET");
  std::filesystem::create_directory(dir / "TTYLINK.SET");
  EXPECT_EQ(LoadCommParam(), DefaultCommParam());
}

// Settings that would index past the parity letters, name a port the driver has not,
// or size the rings beyond what the driver takes fall back to the defaults: the window
// cannot mend the ring sizes, and they would be saved back at exit.
TEST(CommParam, SettingsOutsideTheirValuesFallBackToTheDefaults) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint16_t value;
    bool usable;
  } cases[] = {
      {"port 0", 0, 0, false},          {"port 5", 0, 5, false},
      {"port -1", 0, 0xFFFF, false},    {"port 4", 0, 4, true},
      {"parity 5", 6, 5, false},        {"parity -1", 6, 0xFFFF, false},
      {"parity 4", 6, 4, true},         {"transmit ring 0", 14, 0, false},
      {"transmit ring 9", 14, 9, false}, {"transmit ring 10", 14, 10, true},
      {"receive ring 0", 16, 0, false},  {"receive ring 61977", 16, 61977, false},
      {"receive ring 61976", 16, 61976, true},  // 1024 + 61976 = 63000
      {"receive ring 65535", 16, 65535, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    Bytes b = kDefaultBytes;
    b[c.offset] = static_cast<std::uint8_t>(c.value);
    b[c.offset + 1] = static_cast<std::uint8_t>(c.value >> 8);
    b[28] = 7;  // a logFormat of its own shows whether the file was taken
    dir.Write("TTYLINK.SET", b);
    EXPECT_EQ(LoadCommParam().logFormat, c.usable ? 7 : 0);
  }
}

TEST(CommParam, SaveWritesTheThirtyBytesAndReplacesTheEarlierFile) {
  ScratchDir dir;
  dir.Write("ttylink.set", Bytes(100, 0xEE));
  ASSERT_TRUE(SaveCommParam(Own()));
  EXPECT_EQ(dir.ReadBytes("ttylink.set"), kOwnBytes);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ttylink.set"});
}

TEST(CommParam, ParityLettersOfTheSettingsWindow) {
  EXPECT_EQ(std::string({ParityLetter(0), ParityLetter(1), ParityLetter(2), ParityLetter(3), ParityLetter(4)}),
            "NOEHL");
  EXPECT_EQ(ParityLetter(5), '?');
  EXPECT_EQ(ParityLetter(-1), '?');
}

}  // namespace
