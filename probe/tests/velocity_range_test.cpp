// Run parameters from the configuration and the setup: peak position, first samples,
// lags, beam section length, ambiguity velocities, range factors and display scales.
#include "probe/velocity_range.h"

#include <gtest/gtest.h>

#include <cmath>

#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"

namespace {

// The functions under test work on global setups and probe tables, so each test starts from
// cleared flags, default setups and empty slots with no probe present. The two clock frequencies
// are fixed because the expected times and velocities are computed from them.
class VelocityRange : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearJexFlags();
    SetDefaultUserSetup();
    SetDefaultDisplaySetup();
    for (int p = 0; p < kProbeSlots; ++p) {
      JexConf[p] = JexConfType{};
      JexCtl[p] = JexCtlType{};
      ProbeStatus[p] = kProbeNotPresent;
    }
    RAM_FREQUENCY = 1250000.0;
    XMT_FREQUENCY = 10000000.0;
  }

  // A ready probe in `slot` with one row used by every velocity range.
  JexConfType& Probe(int slot, std::int16_t lag0, std::int16_t lag1, std::int16_t lag2,
                     std::int16_t delay = 200) {
    // The parameter functions skip a slot that is not ready, so without this line the
    // configuration below would have no effect.
    ProbeStatus[slot] = kProbeReady;
    JexConfType& c = JexConf[slot];
    c.FileNbytes = kJexConfFileBytes;
    c.NomPeakPos = 100;
    c.CalCw = 1500.0f;
    c.Nsamp = 7;
    c.SampInterval = 3;
    c.XmtRecDist = 0.05f;
    c.PingDelay = 12;
    // The same lags go into every row, so a test that does not care about UserSetup.Ivr gets them
    // whatever the index is.
    for (int r = 0; r < kJexConfRanges; ++r) {
      const std::int16_t lags[3] = {lag0, lag1, lag2};
      for (int k = 0; k < 3; ++k) {
        c.PulseLag[r][k] = lags[k];
        // The values -1, -2 and -3 differ by position, which lets a test see that each entry was
        // copied to its own index.
        c.Nxmt[r][k] = static_cast<std::int16_t>(-1 - k);
        c.LagDelay[r][k] = delay;
      }
    }
    return c;
  }
};

// The nominal peak of 100 is scaled by CalCw / Cw: 1500 / 1480 gives 101.35 and so 101, while 1500
// / 1463.4 gives 102.501 and so 103, where truncation would give 102. With the adjustment disabled
// the same sound speed leaves 100.
TEST_F(VelocityRange, PeakPositionFollowsTheSoundSpeedRoundingHalvesAway) {
  struct Case {
    float cw;
    bool disable;
    std::int16_t peak;
  };
  for (Case c : {Case{1480.0f, false, 101}, Case{1463.4f, false, 103}, Case{1500.0f, false, 100},
                 Case{1463.4f, true, 100}}) {
    Probe(0, 40, 0, 0);
    UserSetup.Cw = c.cw;
    DisablePeakAdjustment = c.disable;
    SetJexParameters_1();
    EXPECT_EQ(JexCtl[0].PeakPos, c.peak) << c.cw;
  }
}

TEST_F(VelocityRange, FirstSamplesCentreTheWindowOnThePeak) {
  Probe(0, 40, 60, 0);
  UserSetup.Cw = 1500.0f;
  SetJexParameters_1();
  const JexCtlType& ctl = JexCtl[0];
  EXPECT_EQ(ctl.Nsamp, 7);
  EXPECT_EQ(ctl.SampInterval, 3);
  EXPECT_EQ(ctl.PingDelay, 12);
  // Seven samples three apart run from 91 to 109 with the fourth on the peak at 100. The third lag
  // is zero and still gets its first sample.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ctl.FirstSamp[i], 91);  // 100 - 3 * (7 / 2)
  EXPECT_EQ(ctl.Nlag, 2);
  // The transmit count is copied even for the unused third lag; only Nlag tells which entries
  // count.
  EXPECT_EQ(ctl.Nxmt[2], -3);
  EXPECT_EQ(ctl.LagDelay[1], 200);
}

TEST_F(VelocityRange, LagsComeFromTheChosenRow) {
  Probe(1, 40, 0, 0);
  // Only row 2 is changed, so reading any other row would give a lag of 40 and an Nlag of 1.
  JexConf[1].PulseLag[2][0] = 300;
  JexConf[1].PulseLag[2][1] = 200;
  JexConf[1].Nxmt[2][0] = 6;
  UserSetup.Ivr = 2;
  SetJexParameters_1();
  EXPECT_EQ(JexCtl[1].Nlag, 2);
  EXPECT_EQ(JexCtl[1].Lag[0], 300);
  EXPECT_EQ(JexCtl[1].Nxmt[0], 6);
  // Each pass of the adjustment starts again from the configured lags.
  JexCtl[1].Lag[0] = 123;
  JexCtl[1].Nlag = 1;
  // The slot is still ready and Ivr is still 2, so the call overwrites the altered lag and counts
  // Nlag afresh from row 2.
  SetDesiredJexLags();
  EXPECT_EQ(JexCtl[1].Lag[0], 300);
  EXPECT_EQ(JexCtl[1].Nlag, 2);
}

TEST_F(VelocityRange, BeamDelayAndAmbiguityVelocities) {
  struct Case {
    std::int16_t lags[3];
    std::int16_t nlag, beam_delay;
    float ua0;
  };
  const float f = 1500.0f * 1250000.0f / (2 * 10000000.0f);  // 93.75 m/s per RAM cycle
  for (Case c : {Case{{40, 60, 0}, 2, 40 + 200 + 60 + 200, f / 40},
                 Case{{0, 40, 0}, 1, 200, 0.0f},  // counted wherever it stands; Lag[0] is 0
                 Case{{0, 0, 0}, 0, 0, -7.0f}}) {
    // In the second case one lag is counted, so SetJexParameters_2 looks at index 0 alone: a lag
    // of 0 plus a delay of 200 gives 200, and the zero lag gives an ambiguity velocity of 0.
    Probe(0, c.lags[0], c.lags[1], c.lags[2]);
    UserSetup.Cw = 1500.0f;
    SetJexParameters_1();
    // The marker -7 shows whether Ua[0] is written: with no lags in use it must survive the call.
    // It is set on each turn because JexCtl keeps its values between cases.
    JexCtl[0].Ua[0] = -7.0f;
    SetJexParameters_2();
    EXPECT_EQ(JexCtl[0].Nlag, c.nlag);
    EXPECT_EQ(JexCtl[0].BeamDelay, c.beam_delay);
    EXPECT_FLOAT_EQ(JexCtl[0].Ua[0], c.ua0);
  }
}

TEST_F(VelocityRange, AllReadyProbesShareTheLongestSection) {
  Probe(0, 100, 200, 0, 100);  // 500
  Probe(3, 300, 200, 0, 200);  // 900
  Probe(5, 100, 0, 0, 600);    // 700
  JexCtl[4].BeamDelay = 55;    // not ready: untouched
  SetJexParameters_1();
  SetJexParameters_2();
  for (int p : {0, 3, 5}) EXPECT_EQ(JexCtl[p].BeamDelay, 900) << p;
  EXPECT_EQ(JexCtl[4].BeamDelay, 55);
  // The comparison is unsigned: a section beyond 32767 cycles is the longest.
  Probe(6, 20000, 20000, 0, 0);
  // The first step has to run again to load the new probe's lags into JexCtl before the sections
  // are summed.
  SetJexParameters_1();
  SetJexParameters_2();
  // As a signed 16-bit number 40000 reads as -25536 and would lose against 900, so the result is
  // cast back before the comparison.
  EXPECT_EQ(static_cast<std::uint16_t>(JexCtl[0].BeamDelay), 40000);
}

TEST_F(VelocityRange, RangeFactorsGiveTheTwoWayPath) {
  for (double ram : {1250000.0, 625000.0}) {
    Probe(0, 40, 0, 0);
    // The clock must be set before SetJexParameters_1, which turns the sample interval into
    // seconds with it. Halving the clock stretches three cycles from 2.4 to 4.8 microseconds.
    RAM_FREQUENCY = ram;
    UserSetup.Cw = 1480.0f;
    SetJexParameters_1();
    const JexCtlType& ctl = JexCtl[0];
    const double cw = 1480.0, d = 0.05, ts = ctl.SampInterval / ram;
    for (double x : {10.0, 31.5, 200.0}) {
      const double t = x * ts;
      const double want = cw * t / 2 - d * d / (2 * cw * t);
      EXPECT_NEAR(ctl.RangeFact1 * x + ctl.RangeFact2 / x, want, 1e-6) << ram << " " << x;
    }
  }
}

TEST_F(VelocityRange, SpeedRangeAndDisplayScales) {
  struct Case {
    std::int16_t un, ivr;
    float range, max_vel, vel_fact, range_fact, trace_vel;
  };
  // Index 2 selects 30 cm/s or 1 ft/s, which ReadSpdRange turns into 0.3 and 0.3048 m/s, while
  // MaxVelRange keeps the listed number.
  for (Case c : {Case{0, 2, 0.3f, 30.0f, 100.0f, 100.0f, 100.0f},
                 Case{1, 2, 0.3048f, 1.0f, 3.28084f, 39.37008f, 3.0f}}) {
    UserSetup.UN = c.un;
    UserSetup.Ivr = c.ivr;
    UserSetup.SR = 25.0f;
    DisplaySetup.Its = 2;
    EXPECT_FLOAT_EQ(ReadSpdRange(), c.range);
    SetScalingParameters();
    EXPECT_FLOAT_EQ(MaxVelRange, c.max_vel);
    EXPECT_FLOAT_EQ(VelScaleFact, c.vel_fact);
    EXPECT_FLOAT_EQ(RangeScaleFact, c.range_fact);
    EXPECT_FLOAT_EQ(TraceVelScale, c.trace_vel);  // Ivs 5
    EXPECT_FLOAT_EQ(TraceTimeScale, 100.0f);
    EXPECT_FLOAT_EQ(TraceTimeStep, 0.04f);
    EXPECT_FLOAT_EQ(TraceAdBad, 2 * c.trace_vel);
    EXPECT_FLOAT_EQ(TraceAdScale, 2 * c.trace_vel / 4096);
  }
}

TEST_F(VelocityRange, DisplayedProbeFallsBackToTheLowestReadySlot) {
  DisplaySetup.Idp = 0;
  SetScalingParameters();
  EXPECT_EQ(DispProbe, 0);  // nothing ready: both stay
  // Slot 5 is made ready before slot 2, so the expected 2 shows that the slot number decides and
  // not the order of setting up.
  Probe(5, 40, 0, 0);
  Probe(2, 40, 0, 0);
  ProbeStatus[0] = kProbeFailed;
  SetScalingParameters();
  EXPECT_EQ(DispProbe, 2);
  EXPECT_EQ(DisplaySetup.Idp, 2);
  // A ready choice is kept although slot 2 is lower; the fallback applies just to a slot that is
  // not ready.
  DisplaySetup.Idp = 5;
  SetScalingParameters();
  EXPECT_EQ(DispProbe, 5);
}

}  // namespace
