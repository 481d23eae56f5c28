// The ping timing: repetition count, cycles per ping and per ensemble, and the runs
// that cannot be timed.
#include "programs/acquisition/ping_timing.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/errors/jex_err_msg.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "programs/acquisition/run_state.h"

namespace {

// A ping takes 6 * beam_delay + 1 cycles and is repeated g times, so per_ping = g * (6 *
// beam_delay + 1) must fit 16 bits, and per_ens is g * f rounded, with f = 2 * ram / sr. The
// expected g brings g * f closest to a whole number. At 10 per second, 0.1f makes f about
// 250000.0037: a delay of 10 allows g up to 65535 / 61 = 1074, and 537 gives 134250002.0005.
TEST(PingTiming, RepetitionCountTable) {
  struct Case {
    float sr;
    double ram;
    std::int16_t beam_delay;
    std::uint16_t per_ping;
    std::int32_t per_ens;
  };
  const Case cases[] = {
      {10.0f, 1250000.0, 100, 601, 250000},
      {25.0f, 1250000.0, 100, 601, 100000},
      {10.0f, 1250000.0, 10, 32757, 134250002},  // g = 537 of up to 1074
      {7.0f, 1250000.0, 100, 37863, 22500001},   // g = 63
      {0.1f, 1250000.0, 100, 601, 25000000},     // f whole: g = 1
      {25.0f, 625000.0, 100, 601, 50000},
      {10.0f, 1250000.0, 10922, 65533, 250000},  // the longest ping that fits
  };
  for (const Case& c : cases) {
    JexSysParType sys;
    ASSERT_EQ(ComputePingTiming(c.sr, c.ram, c.beam_delay, sys), 0) << c.sr << " " << c.beam_delay;
    EXPECT_EQ(sys.TimePerSample, 1.0f / c.sr);
    EXPECT_EQ(sys.RamCyclesPerPing, c.per_ping) << c.sr << " " << c.beam_delay;
    EXPECT_EQ(sys.RamCyclesPerEns, c.per_ens) << c.sr << " " << c.beam_delay;
  }
}

TEST(PingTiming, PingsThatCannotBeTimedLeaveTheRecord) {
  // 10923 is the first delay too long even for g = 1: 6 * 10923 + 1 = 65539, past 65535.
  for (std::int16_t beam_delay : {10923, 12000, -5}) {
    JexSysParType sys{1.0f, 2, 3};
    EXPECT_EQ(ComputePingTiming(10.0f, 1250000.0, beam_delay, sys), 1) << beam_delay;
    EXPECT_EQ(sys.RamCyclesPerPing, 2);
  }
  JexSysParType sys;
  EXPECT_EQ(ComputePingTiming(0.0f, 1250000.0, 100, sys), 1);
}

TEST(PingTiming, CyclesPerEnsembleStayWithin32Bits) {
  // A one-cycle ping could repeat 65535 times, far past 2^31 cycles per ensemble at
  // 0.3 samples per second; only the counts whose ensemble fits are tried.
  JexSysParType sys;
  ASSERT_EQ(ComputePingTiming(0.3f, 1250000.0, 0, sys), 0);
  // The period is rounded to float before widening, as in the timing itself; a pure double 1 / 0.3
  // would give another f. With a delay of 0, RamCyclesPerPing equals g, so the product below is g
  // * f.
  const double f = 2.0 * static_cast<double>(1.0f / 0.3f) * 1250000.0;
  EXPECT_GT(sys.RamCyclesPerEns, 0);
  EXPECT_NEAR(sys.RamCyclesPerEns, sys.RamCyclesPerPing * f, 0.5);
}

class SetTimingTest : public ::testing::Test {
 protected:
  // The probe tables and timing are globals, so each test starts with no ready probe and no
  // master.
  void SetUp() override {
    ClearJexErrMsg();
    SetDefaultUserSetup();
    RAM_FREQUENCY = 1250000.0;
    for (int p = 0; p < kProbeSlots; ++p) {
      JexCtl[p] = JexCtlType{};
      ProbeStatus[p] = kProbeNotPresent;
    }
    JexSys = JexSysParType{};
    MasterProbe = kNoMasterProbe;
  }
};

TEST_F(SetTimingTest, MasterTakesTheLongestReadySection) {
  ProbeStatus[1] = ProbeStatus[4] = kProbeReady;
  ProbeStatus[6] = kProbeFailed;
  JexCtl[1].BeamDelay = 80;
  JexCtl[4].BeamDelay = 100;
  JexCtl[6].BeamDelay = 3000;  // not ready: not counted
  MasterProbe = 1;
  UserSetup.SR = 25.0f;
  ASSERT_EQ(SetTiming(), 0);
  // The longest ready delay is written back into the master's own entry, replacing its 80.
  EXPECT_EQ(JexCtl[1].BeamDelay, 100);
  EXPECT_EQ(JexSys.RamCyclesPerPing, 601);
  EXPECT_EQ(JexSys.RamCyclesPerEns, 100000);
  EXPECT_FLOAT_EQ(JexSys.TimePerSample, 0.04f);
}

TEST_F(SetTimingTest, NoReadyMasterOrTooLongAPingIsAnError) {
  ASSERT_EQ(SetTiming(), 1);
  EXPECT_STREQ(JexErrMsg, "\n\n*** JEX Error: No ready probe to time the pings from");
  // Messages append, so the first must go before the second can be compared whole.
  ClearJexErrMsg();
  ProbeStatus[0] = kProbeReady;
  MasterProbe = 0;
  JexCtl[0].BeamDelay = 11000;
  ASSERT_EQ(SetTiming(), 1);
  EXPECT_STREQ(JexErrMsg, "\n\n*** JEX Error: Beam delay 11000 too long for the ping timing");
  EXPECT_EQ(JexSys.RamCyclesPerPing, 0);
}

TEST(RunState, ErrorMessagesAccumulateAndStayBounded) {
  ClearJexErrMsg();
  EXPECT_EQ(AddJexErrMsg("A"), 0);
  AddJexErrMsg("B");
  EXPECT_STREQ(JexErrMsg, "\n\n*** JEX Error: A\n\n*** JEX Error: B");
  ClearJexErrMsg();
  const std::string long_msg(120, 'x');
  AddJexErrMsg(long_msg.c_str());
  // One entry is cut at 99 characters: 17 of prefix and 82 of text.
  EXPECT_EQ(std::string(JexErrMsg), "\n\n*** JEX Error: " + std::string(82, 'x'));
  for (int i = 0; i < 30; ++i) AddJexErrMsg(long_msg.c_str());
  EXPECT_EQ(std::string(JexErrMsg).size(), static_cast<std::size_t>(kJexErrMsgSize - 1));
}

}  // namespace
