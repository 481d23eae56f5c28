// The reference probes through the run set-up: definitions, run parameters, ping
// timing and the velocity load of a simulated card, for every velocity range.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/machine.h"
#include "probe/card_timing.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/velocity_range.h"
#include "programs/acquisition/ping_timing.h"
#include "programs/acquisition/run_state.h"
#include "test_support/machine.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FixtureRun, EveryRangeOfBothProbesTimesAndLoads) {
  for (const char* kind : {"lab", "ocean"}) {
    testsupport::ScratchDir dir;
    for (const auto& entry : fs::directory_iterator(fs::path(KEL_SOURCE_DIR) / "probe" / "fixtures" / kind))
      fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    pc::MachineScope machine(testsupport::DescribeMachine(std::string("card 0 probe=") + kind + "\n"));
    ClearJexFlags();
    ClearJexErrMsg();
    SetDefaultUserSetup();
    SetDefaultDisplaySetup();
    InitKelPc();
    ASSERT_EQ(LoadJexProbeDefAndConf(), 0) << kind << JexErrMsg;
    for (int p = 0; p < kProbeSlots; ++p) ProbeStatus[p] = p == 0 ? kProbeReady : kProbeNotPresent;
    CurrentCardMode[0] = 0;
    MasterProbe = 0;
    for (std::int16_t ivr = 0; ivr <= 4; ++ivr) {
      UserSetup.Ivr = ivr;
      JexCtl[0] = JexCtlType{};
      SetJexParameters_1();
      SetJexParameters_2();
      const JexCtlType& ctl = JexCtl[0];
      // The ambiguity velocity of the first lag exceeds the range.
      EXPECT_GT(ctl.Ua[0], ReadSpdRange()) << kind << " range " << ivr;
      ASSERT_EQ(SetTiming(), 0) << kind << " range " << ivr << JexErrMsg;
      EXPECT_EQ(SetKelPcTiming_1(0, 1, JexConf[0].ProbeNbeams, JexCtl[0]), 0)
          << kind << " range " << ivr << JexErrMsg;
      // The sampling volume lies where the probe's geometry puts it.
      const double r = ctl.RangeFact1 * (ctl.PeakPos / static_cast<double>(ctl.SampInterval)) +
                       ctl.RangeFact2 / (ctl.PeakPos / static_cast<double>(ctl.SampInterval));
      EXPECT_NEAR(r, std::string(kind) == "lab" ? 0.05 : 0.18, 0.003) << kind;
    }
    EXPECT_EQ(fs::file_size(dir.path() / "Ram.dat"), 48000u);
  }
}

}  // namespace
