// TRIMOUT run in this process against simulated cards, with a simulated technician who
// reads the cards' output DACs each time the program waits for a key.
#include "programs/calibration/trimout/trimout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drivers/card/ping_pattern.h"
#include "platform/console.h"
#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace {

constexpr int kSlots[] = {0, 3, 7};

class TrimoutRun : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine("card 0\ncard 3\ncard 7\n"));
    pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, 1);
    pc::ResetKeyboard(pc::KeySources::kNone);
    pc::AddKeySource([this] { Poll(); });
  }
  void TearDown() override {
    pc::ResetKeyboard(pc::KeySources::kNone);
    scope_.reset();
    XdrTestCodes = kXdrTestCodes;
  }
  pc::kelpc::KelPcCard& card(int slot) { return *pc::kelpc::FindKelPcCard(scope_->machine(), slot); }

  // The four outputs of each card, as they stand while the program waits.
  struct Outputs {
    std::uint16_t level[3][4];
  };
  Outputs Read() {
    Outputs o{};
    for (int s = 0; s < 3; ++s)
      for (int i = 0; i < 4; ++i) o.level[s][i] = card(kSlots[s]).OutDacOutput(i);
    return o;
  }
  // Sets every card's outputs to 0 behind the program's back, through the card's ports,
  // so a test sees whether the program writes them again.
  static void Scramble() {
    for (int slot : kSlots) {
      const std::uint16_t base = static_cast<std::uint16_t>(0x300 + 4 * slot);
      for (int i = 0; i < 4; ++i) {
        pc::outport(base, static_cast<std::uint16_t>(0x3470 + i));
        pc::outportb(static_cast<std::uint16_t>(base + 2), 0);
        pc::outport(base, static_cast<std::uint16_t>(0x3480 + i));
        pc::outportb(static_cast<std::uint16_t>(base + 2), 0);
      }
      pc::outport(base, 0x3490);
      pc::outportb(static_cast<std::uint16_t>(base + 2), 0);
    }
  }

  // TRIMOUT asks for a key with an empty queue each time (it takes every key), so each
  // poll is one wait: the technician notes the outputs and types the next key, after
  // scrambling the outputs when the step says so. Once the steps are done, Esc and
  // Enter in turn end whatever still waits.
  void Poll() {
    seen.push_back(Read());
    const std::size_t n = seen.size() - 1;
    ASSERT_LT(n, 100u) << "the program keeps waiting";
    if (n < steps.size()) {
      if (steps[n].scramble) Scramble();
      pc::PushKey(steps[n].key);
    } else {
      pc::PushKey((n - steps.size()) % 2 == 0 ? 27 : 13);
    }
  }
  static std::uint16_t Char(char c) { return pc::CharKeyWord(static_cast<unsigned char>(c)); }
  // All four outputs of the card in slot s are `v`.
  static bool All(const Outputs& o, int s, std::uint16_t v) {
    for (int i = 0; i < 4; ++i)
      if (o.level[s][i] != v) return false;
    return true;
  }

  struct Step {
    std::uint16_t key;
    bool scramble = false;
  };
  std::vector<Step> steps;
  std::vector<Outputs> seen;

 private:
  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(TrimoutRun, KeysSetTheLevelOfTheGoodCardsOnly) {
  steps = {{Char('m')}, {Char('h')}, {Char('L')}, {Char('M')}, {Char('x')}, {0x3B00}, {Char('H')}, {27}};
  ASSERT_EQ(RunTrimout(), 0);
  // Before each key, the level of all keys before it; slot 7 is never driven.
  const std::uint16_t want[] = {1, 2048, 4095, 1, 2048, 2048, 2048, 4095};
  ASSERT_GE(seen.size(), 8u);
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_TRUE(All(seen[k], 0, want[k])) << "before key " << k;
    EXPECT_TRUE(All(seen[k], 1, want[k])) << "before key " << k;
    EXPECT_TRUE(All(seen[k], 2, 0)) << "before key " << k;
  }
  // The list and the last level on the screen.
  const std::string screen = pc::ConsoleScreenText();
  EXPECT_NE(screen.find("Probe 0:  READY"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Probe 3:  READY"), std::string::npos);
  EXPECT_NE(screen.find("Probe 7:  FAIL or NOT PRESENT"), std::string::npos);
  EXPECT_NE(screen.find(" Current Voltage Level:  HIGH  (Maximum positive velocity)"), std::string::npos);
  EXPECT_NE(screen.find("<Press ENTER to proceed>"), std::string::npos);
  // The program's own transducer-test codes are in force.
  EXPECT_EQ(XdrTestCodes.Nxmt[0], -5);
}

TEST_F(TrimoutRun, EveryKeyWritesTheOutputsAgain) {
  steps = {{Char('m')}, {Char('m'), true}, {Char('q'), true}, {27, true}};
  ASSERT_EQ(RunTrimout(), 0);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_TRUE(All(seen[1], 0, 2048));
  EXPECT_TRUE(All(seen[2], 0, 2048));  // scrambled, then M again: written again
  EXPECT_TRUE(All(seen[3], 1, 2048));  // and after a key that changes nothing
  EXPECT_TRUE(All(seen[4], 0, 0));     // Esc writes nothing more
}

TEST_F(TrimoutRun, EscAtOnceLeavesTheOutputsLow) {
  steps = {{27}};
  ASSERT_EQ(RunTrimout(), 0);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(All(seen[0], 0, 1));
  EXPECT_TRUE(All(seen[0], 1, 1));
  EXPECT_TRUE(All(seen.back(), 0, 1));
  EXPECT_TRUE(All(seen.back(), 1, 1));
  EXPECT_TRUE(All(seen.back(), 2, 0));
}

}  // namespace
