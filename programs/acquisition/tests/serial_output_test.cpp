/*
 * Checks the text line and the binary frame in which a sample leaves through the serial port. The
 * first tests call the builders directly on local data, so exact bytes and lengths are settled
 * without a port. The SerialWire tests then fill the global run state, open port 1 on a simulated
 * machine and compare what its far end received with the builders' own output. The output
 * functions take the sample number and the port from globals, so a test sets those before each
 * call.
 */
#include "programs/acquisition/serial_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "drivers/serial/comm.h"
#include "platform/io.h"
#include "platform/uart/tests/recording_peer.h"
#include "probe/dsp_control.h"
#include "probe/run_definitions.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/tests/byte_assembler.h"

namespace {

// The value sent is v x 10000, cut toward zero to a 32-bit integer, whose low 16 bits go out as a
// signed number: 3.5 gives 35000, sent as 35000 - 65536 = -30536. A product beyond 32 bits, such
// as 3e9 from 300000, gives 0 like NaN and the infinities.
TEST(SerialVelocity, TruncatesTakesLowSixteenBitsAndSendsZeroWithoutAValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float v;
    int sent;
  } cases[] = {
      {0.12345f, 1234},  {-0.00009f, 0},  {3.5f, -30536},       {3.2767f, 32767},
      {-1.0f, -10000},   {-100000.0f, 13824},  // -1e9 is 0xC4653600: its low half
      {std::nanf(""), 0}, {inf, 0},       {-inf, 0},            {300000.0f, 0},
      {-300000.0f, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(SerialVelocity(c.v), c.sent) << c.v;
}

class SerialSample : public ::testing::Test {
 protected:
  // Status 0 marks a slot as recorded, here 2 and 5; both 3 and 2 leave a slot out.
  void SetUp() override {
    for (auto& s : status) s = 3;
    status[2] = 0;
    status[5] = 0;
    status[4] = 2;  // failed: not sent
    dat[2] = {{0.12345f, -0.00009f, 3.5f}, {10, 200, 255}, {99, 50, 0}};
    dat[5] = {{-1.0f, 0.5f, 0.25f}, {1, 2, 3}, {4, 5, 6}};
    dat[4] = {{1, 1, 1}, {7, 7, 7}, {7, 7, 7}};
  }
  std::string Line(std::int32_t n) {
    char out[kSerialLineMaxBytes];
    const int len = BuildSerialAsciiLine(dat, status, n, out);
    return std::string(out, static_cast<std::size_t>(len));
  }
  std::vector<std::uint8_t> Frame(std::int32_t n) {
    std::uint8_t out[kSerialFrameMaxBytes];
    const int len = BuildSerialBinaryFrame(dat, status, n, out);
    return std::vector<std::uint8_t>(out, out + len);
  }
  JexDatType dat[8] = {};
  std::uint8_t status[8];
};

// A group is 10 columns of sample number, three velocities of 8 and six values of 4: 10 + 24 + 24
// = 58. Two groups and the line end make 118.
TEST_F(SerialSample, AsciiLineHoldsOneGroupPerRecordedSlotInSlotOrder) {
  const std::string group2 = "         0    1234       0  -30536  10 200 255  99  50   0";
  const std::string group5 = "         0  -10000    5000    2500   1   2   3   4   5   6";
  ASSERT_EQ(group2.size(), 58u);
  EXPECT_EQ(Line(0), group2 + group5 + "\r\n");
  EXPECT_EQ(Line(0).size(), 118u);
  // The full 32-bit count, where the frame keeps 16 bits.
  EXPECT_EQ(Line(65536).substr(0, 10), "     65536");
  EXPECT_EQ(Line(65536).substr(58, 10), "     65536");
}

// Four header bytes hold the mark 0x91, the total length and the low 16 bits of the sample number,
// so 65536 goes out as 0 and 65537 as 1. Each recorded slot adds 14 bytes: its number, three
// velocities and six single bytes.
TEST_F(SerialSample, BinaryFrameIsByteExact) {
  for (std::int32_t n : {0, 1, 65536, 65537}) {
    SCOPED_TRACE(n);
    ByteAssembler want;
    want.U8(0, 0x91).U8(1, 34).I16(2, n & 0xFFFF);
    want.I16(4, 2).I16(6, 1234).I16(8, 0).I16(10, -30536);
    want.U8(12, 10).U8(13, 200).U8(14, 255).U8(15, 99).U8(16, 50).U8(17, 0);
    want.I16(18, 5).I16(20, -10000).I16(22, 5000).I16(24, 2500);
    for (int i = 0; i < 6; ++i) want.U8(26 + i, 1 + i);
    // The checksum starts from 0xA596, adds every byte before it and keeps the low 16 bits.
    unsigned sum = 0xA596;
    for (std::uint8_t b : want.bytes()) sum += b;
    want.I16(32, static_cast<int>(sum & 0xFFFF));
    EXPECT_EQ(Frame(n), want.bytes());
  }
}

// Eight slots give 8 x 58 + 2 = 466 characters and 4 + 8 x 14 + 2 = 118 frame bytes; one slot
// gives 60 and 20.
TEST_F(SerialSample, LengthsFollowTheSlotCount) {
  for (auto& s : status) s = 0;
  char line[kSerialLineMaxBytes];
  std::uint8_t frame[kSerialFrameMaxBytes];
  EXPECT_EQ(BuildSerialAsciiLine(dat, status, 7, line), 466);
  EXPECT_EQ(BuildSerialBinaryFrame(dat, status, 7, frame), 118);
  EXPECT_EQ(frame[1], 118);
  for (auto& s : status) s = 3;
  status[7] = 0;
  EXPECT_EQ(BuildSerialAsciiLine(dat, status, 7, line), 60);
  EXPECT_EQ(BuildSerialBinaryFrame(dat, status, 7, frame), 20);
  EXPECT_EQ(frame[4], 7);
  // The longest line, all eight sample numbers negative, stays within its buffer.
  for (auto& s : status) s = 0;
  // INT32_MIN takes 11 characters and so overruns its 10 columns by one in each group: 8 x 59 + 2
  // = 474.
  EXPECT_EQ(BuildSerialAsciiLine(dat, status, INT32_MIN, line), kSerialLineMaxBytes);
}

}  // namespace

// --- On the wire ----------------------------------------------------------------------

namespace {

class SerialWire : public ::testing::Test {
 protected:
  void SetUp() override {
    InitCommPort();
    for (auto& s : JexHdr.ProbeStatus) s = 3;
    JexHdr.ProbeStatus[2] = 0;
    JexHdr.ProbeStatus[5] = 0;
    for (auto& d : JexDat) d = {};
    JexDat[2] = {{0.12345f, -0.00009f, 3.5f}, {10, 200, 255}, {99, 50, 0}};
    JexDat[5] = {{-1.0f, 0.5f, 0.25f}, {1, 2, 3}, {4, 5, 6}};
    SampleNumber = 0;
    OutputPort = 1;
  }
  void TearDown() override { CloseCommPort(1); }

  // The port as FDQ opens it, with the given transmit ring.
  void Open(std::uint16_t xmt_ring = 2048) {
    ASSERT_EQ(OpenCommPort(1, 115200, 0, 8, 2, 1, xmt_ring, 128), 0);
    ResetCommPort(1);
  }
  std::string Wire() {
    pc::delay(100);  // long enough for everything queued to reach the far end
    return pm_.peer(1).text();
  }
  static std::string Line(std::int32_t n) {
    char out[kSerialLineMaxBytes];
    return std::string(out, static_cast<std::size_t>(BuildSerialAsciiLine(JexDat, JexHdr.ProbeStatus, n, out)));
  }
  static std::string Frame(std::int32_t n) {
    std::uint8_t out[kSerialFrameMaxBytes];
    const int len = BuildSerialBinaryFrame(JexDat, JexHdr.ProbeStatus, n, out);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(len));
  }

  // Built before SetUp and destroyed after TearDown, so the port is opened and closed while its
  // machine still exists.
  pc::testing::PeerMachine pm_;
};

TEST_F(SerialWire, EachSampleGoesOutAsItsLineOrFrame) {
  Open();
  EXPECT_EQ(OutputSerialAsciiData(), 0);
  SampleNumber = 65536;
  EXPECT_EQ(OutputSerialBinaryData(), 0);
  const std::string wire = Wire();
  EXPECT_EQ(wire, Line(0) + Frame(65536));
  EXPECT_EQ(wire.size(), 118u + 34u);
  // 0x22 is the length 34. The explicit size 4 keeps the two zero bytes, where a plain literal
  // would end.
  EXPECT_EQ(wire.substr(118, 4), std::string("\x91\x22\x00\x00", 4));
}

TEST_F(SerialWire, ALineThatDoesNotFitIsNotQueuedAtAll) {
  Open(200);
  OutputSerialAsciiData();  // 118 of the 198 usable positions
  SampleNumber = 1;
  EXPECT_GT(SerialTransmitRoom(1), 0) << "part of it would fit";
  EXPECT_LT(SerialTransmitRoom(1), 118);
  OutputSerialAsciiData();  // no room for the whole line: not sent
  pc::delay(50);            // the ring drains
  SampleNumber = 2;
  OutputSerialAsciiData();
  EXPECT_EQ(Wire(), Line(0) + Line(2)) << "whole lines only";
}

TEST_F(SerialWire, AFrameThatDoesNotFitIsNotQueuedAtAll) {
  Open(200);
  std::string sent;
  // The loop leaves SampleNumber at 6, the number of the frame refused below.
  for (SampleNumber = 1; SampleNumber <= 5; ++SampleNumber) {  // 170 of the 198 positions
    OutputSerialBinaryData();
    sent += Frame(SampleNumber);
  }
  EXPECT_GT(SerialTransmitRoom(1), 0) << "part of a frame would fit";
  EXPECT_LT(SerialTransmitRoom(1), 34);
  OutputSerialBinaryData();  // sample 6: no room for the whole frame
  pc::delay(50);
  SampleNumber = 7;
  OutputSerialBinaryData();
  EXPECT_EQ(Wire(), sent + Frame(7)) << "whole frames only";
}

// Port 1 exists but Open() is not called here; the other numbers are refused in the same way, with
// 0 returned rather than an error.
TEST_F(SerialWire, APortThatIsNotOpenSendsNothing) {
  for (std::int16_t port : {1, 3, 0, 9}) {
    OutputPort = port;
    EXPECT_EQ(OutputSerialAsciiData(), 0);
    EXPECT_EQ(OutputSerialBinaryData(), 0);
    EXPECT_EQ(SerialTransmitRoom(port), 0);
  }
  EXPECT_EQ(Wire(), "");
}

}  // namespace
