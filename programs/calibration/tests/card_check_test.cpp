// TRIMOUT's card tests and output levels against the simulated cards.
#include "programs/calibration/trimout/card_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/console.h"
#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"
#include "programs/calibration/trimout/output_levels.h"
#include "test_support/machine.h"

namespace {

// A test calls Machine() first: until then scope_ is empty and card() has nothing to look in.
class Cards : public ::testing::Test {
 protected:
  void Machine(const std::string& description) {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, 1);  // the RAM tests' PASSED lines
    SetKelPcAddress(0x300);
    // The message text is global, and the tests search it, so errors left by an earlier test must
    // go.
    ClearJexErrMsg();
  }
  pc::kelpc::KelPcCard& card(int slot) { return *pc::kelpc::FindKelPcCard(scope_->machine(), slot); }
  void ExpectOutputs(int slot, std::uint16_t level) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(card(slot).OutDacOutput(i), level) << "slot " << slot << " DAC " << i;
  }

  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(Cards, OnlyTestedCardsThatPassAreGood) {
  Machine("card 0\ncard 3\ncard 5 fault=data-bit:2:1\ncard 6 fault=timing-bit:0:0\ncard 7\n");
  // 9 is neither result, so an entry that TestProbes() failed to write would show, including those
  // of the empty slots and of slot 7.
  for (auto& g : ProbeGood) g = 9;
  TestProbes();
  const std::int16_t want[8] = {1, 0, 0, 1, 0, 0, 0, 0};
  for (int p = 0; p < 8; ++p) EXPECT_EQ(ProbeGood[p], want[p]) << "slot " << p;
  // Slot 7 works but is never tested; the failed ones leave their entries.
  EXPECT_EQ(card(7).ResetCount(), 0);
  const std::string text = JexErrMsg;
  EXPECT_NE(text.find("(5) Function: TestDataRam"), std::string::npos) << text;
  EXPECT_NE(text.find("(6) Function: TestTimingRam"), std::string::npos) << text;
}

// Both faults sit on one card, and both messages must appear: the first failure does not cut the
// card's tests short.
TEST_F(Cards, ADataRamTestRunsAfterAFailedTimingRamTest) {
  Machine("card 2 fault=timing-bit:1:1,data-bit:0:1\n");
  TestProbes();
  EXPECT_EQ(ProbeGood[2], 0);
  const std::string text = JexErrMsg;
  EXPECT_NE(text.find("(2) Function: TestTimingRam"), std::string::npos) << text;
  EXPECT_NE(text.find("(2) Function: TestDataRam"), std::string::npos) << text;
}

// The low level is 1, not 0, so a driven output differs from slot 7's untouched 0 even at the
// lowest setting.
TEST_F(Cards, LevelsReachTheGoodCardsOnly) {
  Machine("card 0\ncard 3\ncard 7\n");
  TestProbes();
  for (std::int16_t level : {kLevelHigh, kLevelMid, kLevelLow}) {
    SetOutputLevel(level);
    ExpectOutputs(0, static_cast<std::uint16_t>(level));
    ExpectOutputs(3, static_cast<std::uint16_t>(level));
    ExpectOutputs(7, 0);
  }
}

// A result of 0 means that the key chooses no level. That holds for Esc (27) and for 0x3B00, the
// word of F1, whose low byte is zero and so holds no letter.
TEST(TrimoutKeys, LettersChooseLevelsInEitherCase) {
  struct Case {
    int key;
    std::int16_t level;
  };
  const Case cases[] = {{'l', 1}, {'L', 1}, {'m', 2048}, {'M', 2048}, {'h', 4095}, {'H', 4095},
                        {'x', 0}, {27, 0}, {0, 0}, {0x3B00, 0}};
  for (const Case& k : cases) EXPECT_EQ(LevelOfKey(k.key), k.level) << k.key;
  EXPECT_STREQ(LevelText(2048), "  MID   (Zero velocity)            ");
  // Equal widths let each text cover the one before it completely when written in the same place.
  for (std::int16_t level : {kLevelLow, kLevelMid, kLevelHigh}) EXPECT_EQ(std::string(LevelText(level)).size(), 35u);
}

}  // namespace
