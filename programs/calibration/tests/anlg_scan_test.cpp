// TRIMIN's polled scan against the simulated DAS08 board.
#include "programs/calibration/trimin/anlg_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/das08/das08_board.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace {

// Each mean covers 50 readings, 8 x 50 = 400 conversions in all. Alternating 2047 and 2048 average
// 2047.5 and give 2047, so rounding up would fail here; 10 to 14 average exactly 12. On channel 7,
// 1.25 V gives 2048 + 1.25 x 409.6 = 2560.
TEST(AnlgScan, MeansOfFiftyReadingsTruncated) {
  pc::MachineScope scope(testsupport::DescribeMachine(
      "das08 ch0=codes:2047:2048 ch1=high ch2=low ch3=ground ch4=codes:10:11:12:13:14 "
      "ch5=codes:4095:4094 ch6=codes:1:0 ch7=const:1.25\n"));
  std::int16_t counts[kAnlgChannels];
  const pc::Nanos start = scope.clock().Now();
  ReadAnlgSample(counts);
  const std::int16_t want[kAnlgChannels] = {2047, 4095, 0, 2048, 12, 4094, 0, 2560};
  for (int c = 0; c < kAnlgChannels; ++c) EXPECT_EQ(counts[c], want[c]) << "channel " << c;
  EXPECT_EQ(pc::FindDas08(scope.machine())->conversions(), 400u);
  EXPECT_GE(scope.clock().Now() - start, 408 * pc::kMilli);
  // The board's interrupt stays off: the channel writes carry no enable bit.
  EXPECT_FALSE(pc::FindDas08(scope.machine())->interrupt_enabled());
}

// With no board every reading has all 12 bits set, the same count as an input at the top of its
// range.
TEST(AnlgScan, NoBoardReads4095Everywhere) {
  pc::MachineScope scope(testsupport::DescribeMachine("card 0\n"));
  std::int16_t counts[kAnlgChannels];
  ReadAnlgSample(counts);
  for (int c = 0; c < kAnlgChannels; ++c) EXPECT_EQ(counts[c], 4095) << "channel " << c;
}

}  // namespace
