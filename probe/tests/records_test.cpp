// Byte layouts of the probe records against hand-built bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_sys.h"

namespace {

// The values are picked so that a misplaced or swapped byte shows: 0x1234 has two different bytes,
// and the negative numbers test the sign in one-byte and two-byte fields.
JexConfType SampleConf() {
  JexConfType c;
  c.FileType = 'c';
  c.FileVer = 2;
  c.FileDate = {1997, 5, 3};
  c.FileNbytes = 166;
  std::memcpy(c.SerialNum, "L1234", 6);
  c.ProbeType = -3;
  c.ProbeSize = 7;
  c.ProbeNbeams = 3;
  c.NomPeakPos = 0x1234;
  c.Nsamp = 9;
  c.SampInterval = 4;
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k) {
      // k stays below 16, so each range and lag pair has its own value. Range 4 lag 2 gives 0x100
      // + 64 + 2 = 0x142, found at offset 26 + 2 * (4 * 3 + 2) = 54 as 42 01.
      c.PulseLag[r][k] = static_cast<std::int16_t>(0x100 + 16 * r + k);
      c.Nxmt[r][k] = static_cast<std::int16_t>(-1 - k);
      c.LagDelay[r][k] = static_cast<std::int16_t>(0x300 + 16 * r + k);
    }
  c.BeamDelay = 900;
  c.PingDelay = -2;
  c.XformMat[0] = 1.0f;
  c.XformMat[8] = -2.0f;
  c.XmtRecDist = 0.5f;
  c.CalCw = 1500.0f;
  return c;
}

TEST(JexConfRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  std::array<std::uint8_t, kJexConfBytes> b{};
  EncodeJexConf(SampleConf(), b.data());
  // Each entry is an offset and the bytes expected from there on; bytes between entries are not
  // checked. The record is packed: the four-byte FileNbytes sits at offset 6, where a compiler
  // would normally pad a struct, so copying the struct as a whole would not give this layout.
  const std::vector<std::pair<int, std::vector<std::uint8_t>>> expected = {
      {0, {0x63, 0x02, 0xCD, 0x07, 0x05, 0x03}},            // type, version, 1997-03-05
      {6, {0xA6, 0x00, 0x00, 0x00}},                        // 166 bytes
      {10, {'L', '1', '2', '3', '4', 0}},
      {16, {0xFD, 0x07, 0x03, 0x00, 0x34, 0x12, 0x09, 0x00, 0x04, 0x00}},
      {26, {0x00, 0x01, 0x01, 0x01, 0x02, 0x01, 0x10, 0x01}},  // range 0 lags, range 1 lag 0
      {54, {0x42, 0x01}},                                   // range 4 lag 2
      {56, {0xFF, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF}},           // Nxmt range 0
      {86, {0x00, 0x03}},
      {114, {0x42, 0x03}},
      {116, {0x84, 0x03, 0xFE, 0xFF}},                      // BeamDelay 900, PingDelay -2
      {120, {0x00, 0x00, 0x80, 0x3F}},                      // 1.0f
      {152, {0x00, 0x00, 0x00, 0xC0}},                      // -2.0f
      {156, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x80, 0xBB, 0x44}},  // 0.5f, 1500.0f
  };
  for (const auto& [off, bytes] : expected)
    for (std::size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(b[off + i], bytes[i]) << "offset " << off + i;
}

TEST(JexConfRecord, DecodeRestoresEveryByte) {
  std::array<std::uint8_t, kJexConfBytes> b{}, again{};
  // 37 is odd, so the pattern does not repeat within 256 bytes and every byte of the record is
  // different. A field that is skipped, swapped or cut short in either direction changes the
  // result.
  for (int i = 0; i < kJexConfBytes; ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  EncodeJexConf(DecodeJexConf(b.data()), again.data());
  EXPECT_EQ(b, again);
  JexConfType c = DecodeJexConf(b.data());
  EXPECT_EQ(c.ProbeType, static_cast<std::int8_t>(b[16]));
  // The shift binds tighter than the |, so byte 57 is the high half: 0x23 and 0x48 give 0x4823.
  EXPECT_EQ(c.Nxmt[0][0], static_cast<std::int16_t>(b[56] | b[57] << 8));
}

// One element is set in each array, mostly not the first, which ties down both the start and the
// element size: CSstat[5] at 76 means the array starts at 66.
TEST(JexCtlRecord, FieldsSitAtTheirOffsetsLittleEndian) {
  JexCtlType c;
  c.Nlag = 2;
  c.Nxmt[2] = -7;
  c.Lag[0] = 40;
  c.LagDelay[1] = 700;
  c.FirstSamp[2] = 91;
  c.Nsamp = 7;
  c.SampInterval = 3;
  c.PeakPos = 100;
  c.BeamDelay = 900;
  c.PingDelay = 5;
  c.RefDac[3] = 300;
  c.VelRange = 2.5f;
  c.Ua[2] = 1.0f;
  c.NoiseLevel[0] = 12;
  c.CSstat[5] = -1;
  c.BoundaryRange = -1.0f;
  c.RangeFact1 = 0.5f;
  c.RangeFact2 = 2.0f;
  std::array<std::uint8_t, kJexCtlBytes> b{};
  EncodeJexCtl(c, b.data());
  const std::vector<std::pair<int, std::vector<std::uint8_t>>> expected = {
      {0, {0x02, 0x00}}, {6, {0xF9, 0xFF}}, {8, {0x28, 0x00}}, {16, {0xBC, 0x02}},
      {24, {0x5B, 0x00}}, {26, {0x07, 0x00, 0x03, 0x00, 0x64, 0x00, 0x84, 0x03, 0x05, 0x00}},
      {42, {0x2C, 0x01}}, {44, {0x00, 0x00, 0x20, 0x40}}, {56, {0x00, 0x00, 0x80, 0x3F}},
      {60, {0x0C, 0x00}}, {76, {0xFF, 0xFF}}, {78, {0x00, 0x00, 0x80, 0xBF}},
      {82, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40}},
  };
  for (const auto& [off, bytes] : expected)
    for (std::size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(b[off + i], bytes[i]) << "offset " << off + i;
  // The offsets written are fixed above, so getting the same bytes back shows that decoding reads
  // from the same places.
  std::array<std::uint8_t, kJexCtlBytes> again{};
  EncodeJexCtl(DecodeJexCtl(b.data()), again.data());
  EXPECT_EQ(b, again);
}

TEST(JexSysRecord, PingCountIsUnsignedSixteenBits) {
  // 65535 would come back as -1 from a signed 16-bit field. 134250002 is 0x08007E12, which needs
  // all four bytes and follows directly at offset 6.
  JexSysParType s{0.1f, 65535, 134250002};
  std::array<std::uint8_t, kJexSysBytes> b{};
  EncodeJexSys(s, b.data());
  const std::array<std::uint8_t, kJexSysBytes> want = {0xCD, 0xCC, 0xCC, 0x3D, 0xFF, 0xFF,
                                                       0x12, 0x7E, 0x00, 0x08};
  EXPECT_EQ(b, want);
  EXPECT_EQ(DecodeJexSys(b.data()).RamCyclesPerPing, 65535);
  EXPECT_EQ(DecodeJexSys(b.data()).RamCyclesPerEns, 134250002);
}

}  // namespace
