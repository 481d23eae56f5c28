// Timing-RAM loads against the simulated cards, through the port bus.
#include "drivers/card/kelpc_timing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drivers/card/kelpc.h"
#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"
#include "test_support/machine.h"
#include "test_support/worked_pings.h"

namespace {

// Each test starts from one simulated machine, with the driver reset and the error text empty.
// InitKelPc puts the cards in slave mode 4, so a test that wants a master sets CurrentCardMode to
// 0 after Use.
class TimingLoad : public ::testing::Test {
 protected:
  void Use(const std::string& description) {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    InitKelPc();
    ClearJexErrMsg();
  }
  std::vector<std::uint8_t> Ram(int slot) {
    auto ram = pc::kelpc::FindKelPcCard(scope_->machine(), slot)->TimingRam();
    return {ram.begin(), ram.end()};
  }
  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(TimingLoad, MasterCardGetsTheImageAndItsEndMark) {
  Use("card 0\n");
  CurrentCardMode[0] = 0;
  const std::vector<std::uint8_t> before = Ram(0);
  PingTiming t = testsupport::WorkedAmplitudePing();
  ASSERT_EQ(SetKelPcTiming(0, kAmplitudePing, 1, t), 0);
  EXPECT_STREQ(JexErrMsg, "");
  const std::vector<std::uint8_t> after = Ram(0);
  // The 160 bytes are three sections of 20 slots plus 100 spare ones.
  std::vector<std::uint8_t> want(160, 0);
  for (int i = 1; i <= 4; ++i) want[i] = 0x08;
  for (int i = 5; i <= 15; ++i) want[i] = 0x01;
  // Slot 9 combines strobe 0x20, first-sample window 0x40 and beam code 1. The window lasts one
  // sample interval, slots 9 and 10, and the second strobe follows at 11.
  want[9] = 0x61;
  want[10] = 0x41;
  want[11] = want[13] = 0x21;
  // The end mark takes the last slot of the third section and the one behind it: 3 * 20 - 1 and 3
  // * 20.
  want[59] = want[60] = 0x80;
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 160), want);
  // Only the 160 bytes of the image are written.
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 160, after.end()),
            std::vector<std::uint8_t>(before.begin() + 160, before.end()));
}

TEST_F(TimingLoad, SlaveCardHasNoEndMark) {
  Use("card 2\n");
  PingTiming t = testsupport::WorkedAmplitudePing();
  ASSERT_EQ(SetKelPcTiming(2, kAmplitudePing, 1, t), 0);
  const std::vector<std::uint8_t> ram = Ram(2);
  for (int i = 0; i < 160; ++i) EXPECT_EQ(ram[i] & 0x80, 0) << i;
}

TEST_F(TimingLoad, TimingRamThatDoesNotReadBackFails) {
  Use("card 1 fault=timing-bit:5:0\n");
  PingTiming t = testsupport::WorkedAmplitudePing();
  EXPECT_EQ(SetKelPcTiming(1, kAmplitudePing, 1, t), 1);
  // Slot 9 is the first byte with bit 5 set, so the verify stops there: 0x61 (97) comes back as
  // 0x41 (65). The caller then adds its own entry behind the one from WriteTimingRam.
  EXPECT_EQ(std::string(JexErrMsg),
            "\n(1) Function: WriteTimingRam\n---Error: Error at 9  wrote: 97  read: 65"
            "\n(1) Function: SetKelPcTiming\n---Error: Cannot set Timing Controller");
}

TEST_F(TimingLoad, PatternBeyondTheImageIsRefusedBeforeTheCardIsTouched) {
  Use("card 0\n");
  CurrentCardMode[0] = 0;
  const std::vector<std::uint8_t> before = Ram(0);
  // Three sections of 10667 slots need 32001, just over the 32000-byte image; 12000 would need
  // 36000, which does not even fit a signed 16-bit index.
  for (std::int16_t beam_delay : {12000, 10667}) {
    PingTiming t = testsupport::WorkedAmplitudePing();
    t.BeamDelay = beam_delay;
    // Entries accumulate, so the second round would otherwise still hold the first round's text.
    ClearJexErrMsg();
    EXPECT_EQ(SetKelPcTiming(0, kVelocityPing, 3, t), 1);
    EXPECT_STREQ(JexErrMsg, "\n(0) Function: SetKelPcTiming\n---Error: Cannot set Timing Controller");
  }
  EXPECT_EQ(Ram(0), before);
}

}  // namespace
