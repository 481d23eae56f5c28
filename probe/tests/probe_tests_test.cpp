// The card tests against the simulated cards: which slots come out ready, failed or not
// present, and what the error text then holds.
#include "probe/probe_tests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "probe/fixtures/fixture_probes.h"
#include "drivers/errors/jex_err_msg.h"
#include "probe/tests/dsp_rig.h"

namespace {

struct Case {
  const char* name;
  const char* machine;     // card entries
  std::vector<int> defined;  // slots with a loaded probe definition
  std::int8_t status[kProbeSlots];
  int result;
};

TEST(CheckJexProbes, SlotStatusFromDefinitionsAndCards) {
  const Case cases[] = {
      {"two good cards, a defined slot without one", "card 0\ncard 3\n", {0, 3, 5},
       {0, 3, 3, 0, 3, 2, 3, 3}, 0},
      {"a stuck data RAM bit", "card 2 fault=data-bit:3:1\n", {2}, {3, 3, 2, 3, 3, 3, 3, 3}, 1},
      {"a stuck timing RAM bit", "card 1 fault=timing-bit:0:1\ncard 6\n", {1, 6},
       {3, 2, 3, 3, 3, 3, 0, 3}, 0},
      {"a DSP that keeps the RAM", "card 7 fault=status-busy\n", {7}, {3, 3, 3, 3, 3, 3, 3, 2}, 1},
      {"a card but no probe defined at all", "card 0\n", {}, {3, 3, 3, 3, 3, 3, 3, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DspRig rig(c.machine);
    for (int slot : c.defined) {
      JexConf[slot] = fixtures::LabProbeConf();
      ASSERT_NE(JexConf[slot].FileNbytes, 0);
    }
    AppendJexErrMsg("earlier text");
    EXPECT_EQ(CheckJexProbes(), c.result);
    const std::string errors = JexErrMsg;
    EXPECT_EQ(errors.rfind("earlier text", 0), 0u) << "the tests must not clear the error text";
    int failed = 0;
    for (int slot = 0; slot < kProbeSlots; ++slot) {
      EXPECT_EQ(ProbeStatus[slot], c.status[slot]) << "slot " << slot;
      if (c.status[slot] != kProbeFailed) continue;
      ++failed;
      const std::string entry =
          "\n(" + std::to_string(slot) + ") Function: TestJexProbe\n---Error: Cannot Access Processor";
      EXPECT_NE(errors.find(entry), std::string::npos) << errors;
    }
    // One entry of the failing step and one of the test per failed card, nothing else.
    std::size_t entries = 0;
    for (std::size_t at = errors.find("---Error:"); at != std::string::npos;
         at = errors.find("---Error:", at + 1))
      ++entries;
    EXPECT_EQ(entries, static_cast<std::size_t>(2 * failed)) << errors;
  }
}

TEST(TestJexProbe, ReadyCardIsLeftStoppedWithoutRefusedAccesses) {
  DspRig rig("card 4\n");
  EXPECT_EQ(TestJexProbe(4), kProbeReady);
  EXPECT_STREQ(JexErrMsg, "");
  EXPECT_EQ(rig.card(4).violations().size(), 0u);
  EXPECT_FALSE(rig.card(4).SequencerRunning());
  EXPECT_EQ(TestJexProbe(5), kProbeFailed);  // an empty slot
}

}  // namespace
