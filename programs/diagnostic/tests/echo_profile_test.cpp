// PRBDIAG's amplitude run against the simulated card and its DSP program.
#include "programs/diagnostic/prbdiag/echo_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/card/kelpc.h"
#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/machine.h"
#include "programs/diagnostic/prbdiag/profile_levels.h"
#include "test_support/machine.h"

namespace {

class EchoRun : public ::testing::Test {
 protected:
  void Machine(const std::string& description) {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    InitKelPc();
    ClearJexErrMsg();
  }
  pc::kelpc::KelPcCard& card(int slot) { return *pc::kelpc::FindKelPcCard(scope_->machine(), slot); }

  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(EchoRun, LoadsTheAmplitudePingAndReadsThreeProfiles) {
  Machine("card 2 probe=lab noise=15 signal=50\n");
  CurrentCardMode[2] = 0;
  std::int16_t profiles[kProfileWords] = {};
  ASSERT_EQ(ReadEchoProf(2, profiles), 0) << JexErrMsg;
  EXPECT_STREQ(JexErrMsg, "");
  // The pattern: each section starts with the 6-cycle pulse, the strobes run 3 cycles
  // apart from the pulse's first slot (beam 1 with its first-sample window), the beam
  // code from the pulse's end; the end mark closes the third section.
  const std::uint8_t beam1[] = {0x68, 0x48, 0x48, 0x28, 0x08, 0x08, 0x21, 0x01};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(card(2).TimingByte(static_cast<std::uint16_t>(1 + i)), beam1[i]) << i;
  EXPECT_EQ(card(2).TimingByte(1 + 3 * 199), 0x21);
  EXPECT_EQ(card(2).TimingByte(1 + 3 * 200), 0x01);
  EXPECT_EQ(card(2).TimingByte(3001), 0x28);
  EXPECT_EQ(card(2).TimingByte(3007), 0x22);
  EXPECT_EQ(card(2).TimingByte(6007), 0x23);
  EXPECT_EQ(card(2).TimingByte(8999), 0x80);
  // The card is reset after the run and the profiles come from page 1, word 4096.
  EXPECT_FALSE(card(2).DspStarted());
  for (int i = 0; i < kProfileWords; ++i)
    ASSERT_EQ(profiles[i], static_cast<std::int16_t>(card(2).DataWord(1, static_cast<std::uint16_t>(4096 + i))));
  // The water: its floor far behind the pulse, a sampling-volume echo above it.
  const ProfileLevels v = FindProfileLevels(profiles, kProfileSamples, 20, 45);
  for (int b = 0; b < 3; ++b) {
    EXPECT_NEAR(v.Noise[b], 15, 5) << "beam " << b + 1;
    EXPECT_GT(v.Peak[b], v.Noise[b] + 30) << "beam " << b + 1;
  }
}

TEST_F(EchoRun, ASilentDspTimesOutWithTheRunsEntry) {
  Machine("card 0 fault=dsp-silent\n");
  CurrentCardMode[0] = 0;
  std::int16_t profiles[kProfileWords];
  for (auto& w : profiles) w = -5;
  ASSERT_EQ(ReadEchoProf(0, profiles), 1);
  EXPECT_STREQ(JexErrMsg,
               "\n(0) Function: WaitForDspData\n---Error: Timeout waiting for data"
               "\n(0) Function: ReadEchoProf\n---Error: ");
  for (auto w : profiles) ASSERT_EQ(w, -5);
}

TEST_F(EchoRun, ATimingRamThatDoesNotReadBackFailsTheLoad) {
  Machine("card 1 fault=timing-bit:2:1\n");
  std::int16_t profiles[kProfileWords] = {};
  ASSERT_EQ(ReadEchoProf(1, profiles), 1);
  const std::string text = JexErrMsg;
  EXPECT_NE(text.find("Cannot set Timing Controller"), std::string::npos) << text;
  EXPECT_NE(text.find("\n(1) Function: ReadEchoProf\n---Error: "), std::string::npos) << text;
  EXPECT_FALSE(card(1).DspStarted());
}

}  // namespace
