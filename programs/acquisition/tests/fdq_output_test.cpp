// FDQ's serial output of samples, end to end: every sample read goes out on COM1 to the
// simulated peer, and what the peer got is checked byte for byte against the lines and
// frames built from the records in the data file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "probe/probe_tables.h"
#include "programs/acquisition/serial_output.h"
#include "programs/acquisition/tests/fdq_fixture.h"

namespace {

using fdq_testing::FdqTest;

class FdqSerialOutput : public FdqTest {
 protected:
  void SetUp() override {
    FdqTest::SetUp();
    UseMachine("card 0 probe=lab\ncard 3 probe=lab\ncom1 peer=test\n");
    Write("JEXPROBE.DEF", "PROBE 0 LAB0471.CNF\r\nPROBE 3 LAB0471.CNF\r\n");
    Write("JEXFILE.DEF", "O HOURLY\r\n");
  }

  // What the run sent, as the recorded samples say it should be, sample number k for
  // the k-th record.
  std::vector<std::uint8_t> Expected(bool ascii) {
    const auto rec = Read(JexFiles().at(0));
    EXPECT_EQ(rec->reader.NprobesInFile, 2);
    std::vector<std::uint8_t> all;
    for (std::size_t k = 0; k < rec->samples.size(); ++k) {
      if (ascii) {
        char line[kSerialLineMaxBytes];
        const int n = BuildSerialAsciiLine(rec->samples[k].dat, rec->reader.JexHdr.ProbeStatus,
                                           static_cast<std::int32_t>(k), line);
        all.insert(all.end(), line, line + n);
      } else {
        std::uint8_t frame[kSerialFrameMaxBytes];
        const int n = BuildSerialBinaryFrame(rec->samples[k].dat, rec->reader.JexHdr.ProbeStatus,
                                             static_cast<std::int32_t>(k), frame);
        all.insert(all.end(), frame, frame + n);
      }
    }
    samples_ = rec->samples.size();
    return all;
  }
  std::vector<std::uint8_t> Sent() {
    std::vector<std::uint8_t> got;
    for (const auto& b : machine().peer(1).bytes) got.push_back(b.value);
    return got;
  }
  std::size_t samples_ = 0;
};

TEST_F(FdqSerialOutput, AsciiLinesOfEverySampleInOrder) {
  Write("JEXSROUT.DEF", "1 115200 ASCII\r\n");
  ASSERT_EQ(Run("-gfou", fdq_testing::WaitMs(2000) + "<A-F10> <Right> <Enter>"), 0);
  const auto want = Expected(true);
  const auto got = Sent();
  ASSERT_GT(samples_, 15u);
  ASSERT_EQ(want.size(), samples_ * (2 * 58 + 2));
  // The port closes at the end: the last line may still have been on its way.
  ASSERT_GE(got.size(), want.size() - (2 * 58 + 2));
  ASSERT_LE(got.size(), want.size());
  EXPECT_EQ(std::string(got.begin(), got.end()), std::string(want.begin(), want.begin() + static_cast<long>(got.size())));
  EXPECT_EQ(std::string(got.begin(), got.begin() + 10), "         0") << "the first sample goes out as 0";
  const auto& settings = machine().peer(1).settings;
  ASSERT_FALSE(settings.empty());
  EXPECT_EQ(settings.back().baud(), 115200);
  EXPECT_EQ(settings.back().data_bits, 8);
  EXPECT_EQ(settings.back().stop_bits, 2);
}

TEST_F(FdqSerialOutput, BinaryFramesOfEverySampleInOrder) {
  Write("JEXSROUT.DEF", "1 38400 BINARY\r\n");
  ASSERT_EQ(Run("-gfou", fdq_testing::WaitMs(2000) + "<A-F10> <Right> <Enter>"), 0);
  const auto want = Expected(false);
  const auto got = Sent();
  ASSERT_GT(samples_, 15u);
  ASSERT_GE(got.size(), want.size() - (6 + 2 * 14));
  ASSERT_LE(got.size(), want.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
}

TEST_F(FdqSerialOutput, AfterABurstSamplesStillGoOutButAreNotRecorded) {
  Write("JEXSROUT.DEF", "1 115200 BINARY\r\n");
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 5;
  });
  ASSERT_EQ(Run("-gfou", fdq_testing::WaitMs(3000) + "<A-F10> <Right> <Enter>"), 0);
  EXPECT_EQ(Read(JexFiles().at(0))->samples.size(), 5u);
  EXPECT_GT(Sent().size(), 20u * (6 + 28)) << "every sample read is sent";
}

}  // namespace
