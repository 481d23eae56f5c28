// The probe control against the simulated cards, their DSP program and the water in
// front of the probes: what the noise set-up, the boundary detection and the ensemble
// reading find must be what the water holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/acoustic/probe_model.h"
#include "probe/card_timing.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/tests/dsp_rig.h"
#include "test_support/amplitude_run.h"
#include "test_support/machine.h"

namespace {

constexpr int kLabRow = 2;  // one lag of 150 RAM cycles, Ua about 0.62 m/s

pc::acoustic::ProbeModel Water(const std::string& options, pc::kelpc::ProbeKind kind) {
  const pc::MachineDescription d = testsupport::DescribeMachine("card 0 " + options + "\n");
  pc::acoustic::WaterSettings w;
  EXPECT_EQ(pc::acoustic::ParseWaterOptions(*d.First("card"), w), "");
  return pc::acoustic::ProbeModel(w, kind, 1);
}

TEST(DspEndToEnd, NoiseLevelsWithinACountOfTheFloorAndDacsAroundTheChannels) {
  DspRig rig("card 0 noise=12,15,21 boundary=none\n");
  rig.AddProbe(0, fixtures::LabProbeConf());
  rig.Setup(20, 0, kLabRow);
  SetJexParameters_1();
  ASSERT_EQ(GetNoiseLevelAndCsSettings(), 0) << JexErrMsg;
  const JexCtlType& c = JexCtl[0];
  const int floor[3] = {12, 15, 21};
  for (int b = 0; b < 3; ++b) EXPECT_LE(std::abs(c.NoiseLevel[b] - floor[b]), 1) << b;
  // The wide-open run saw the channels' span; the DACs bracket it with the margins.
  EXPECT_EQ(c.RefDac[0], std::min(c.CSstat[0], c.CSstat[3]) - 18);
  EXPECT_EQ(c.RefDac[1], std::max(c.CSstat[1], c.CSstat[4]) + 8);
  EXPECT_GT(c.CSstat[1] - c.CSstat[0], 100);

  // With those DACs loaded the same run fills the converter without clipping.
  JexCtlType run = testsupport::MinimalAmplitudeRun(60);
  std::copy(std::begin(c.RefDac), std::end(c.RefDac), std::begin(run.RefDac));
  ASSERT_EQ(LoadAmplitudeRun(0, run, AmplitudeRunPar(10, 60)), 0);
  StartKelPcDsp(0, 1);
  ASSERT_EQ(FiniEnsemble(0, 500000), 0) << JexErrMsg;
  ResetKelPc(0);
  std::uint16_t w[kDspCSstatWords];
  ReadDataRam(0, 0, kDspCSstatAddress, w, kDspCSstatWords);
  const DspCSstatType s = DecodeDspCSstat(w);
  for (int lo : {s.MinCos, s.MinSin}) {
    EXPECT_GT(lo, 10);
    EXPECT_LT(lo, 40);
  }
  for (int hi : {s.MaxCos, s.MaxSin}) {
    EXPECT_GT(hi, 230);
    EXPECT_LT(hi, 250);
  }
}

TEST(DspEndToEnd, BoundaryDistanceFromTheSamplingVolume) {
  struct Case {
    const char* probe;
    double distance;  // m beyond the sampling volume; < 0 none
  };
  for (Case k : {Case{"lab", 0.04}, Case{"lab", 0.2}, Case{"ocean", 0.1}, Case{"ocean", 0.45}, Case{"lab", -1}}) {
    const bool ocean = std::string(k.probe) == "ocean";
    const std::string boundary = k.distance < 0 ? "none" : std::to_string(k.distance);
    DspRig rig("card 0 probe=" + std::string(k.probe) + " temp=8 sal=32 boundary=" + boundary + "\n");
    rig.AddProbe(0, ocean ? fixtures::OceanProbeConf() : fixtures::LabProbeConf());
    rig.Setup(8, 32, kLabRow);
    ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
    if (k.distance < 0) {
      EXPECT_EQ(VolumeBoundaryRange[0], -1);
      EXPECT_EQ(JexCtl[0].BoundaryRange, -1);
      continue;
    }
    EXPECT_NEAR(VolumeBoundaryRange[0], k.distance, 0.003) << k.probe << " " << k.distance;
    const double volume = ocean ? 0.18 : 0.05;
    EXPECT_NEAR(JexCtl[0].BoundaryRange, volume + k.distance, 0.02) << k.probe << " " << k.distance;
  }
}

TEST(DspEndToEnd, KnownFlowMeasuredWithItsCorrelation) {
  DspRig rig("card 0 flow=0.15,-0.05,0.03 turbulence=0.005 boundary=none seed=7\n");
  rig.AddProbe(0, fixtures::LabProbeConf());
  rig.Setup(20, 0, kLabRow, 25);
  ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
  ASSERT_EQ(JexCtl[0].Lag[0], 150);
  ASSERT_EQ(rig.StartVelocity(), 0) << JexErrMsg;
  const DspRig::Means m = rig.Collect(0, 100);
  const double truth[3] = {0.15, -0.05, 0.03};
  for (int b = 0; b < 3; ++b) {
    // Within four standard errors (turbulence and the estimator's noise) and 2 mm/s.
    EXPECT_NEAR(m.v[b], truth[b], 4 * m.sd[b] / 10 + 0.002) << b;
    EXPECT_LT(m.sd[b], 0.02) << b;
    EXPECT_GT(m.cm[b], 85) << b;
    EXPECT_GT(JexDat[0].Amp[b], 50);  // floor 15 and the volume's 50 counts
  }
}

TEST(DspEndToEnd, AliasingAboveHalfTheAmbiguityVelocity) {
  const pc::acoustic::ProbeModel water = Water("", pc::kelpc::ProbeKind::kLaboratory);
  const double bz = water.beam_vector(0)[2];  // every beam sees the vertical the same
  const double ua = water.sound_speed() * 1.25e6 / (2 * 10e6) / 150;
  struct Case {
    double beam_fraction;  // of Ua
    double expected;       // measured W, m/s
  };
  for (Case k : {Case{0.3, 0.3 * ua / bz}, Case{0.45, 0.45 * ua / bz}, Case{0.7, (0.7 - 1) * ua / bz}}) {
    const double w = k.beam_fraction * ua / bz;
    DspRig rig("card 0 boundary=none turbulence=0.002 flow=0,0," + std::to_string(w) + "\n");
    rig.AddProbe(0, fixtures::LabProbeConf());
    rig.Setup(20, 0, kLabRow, 25);
    ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
    EXPECT_NEAR(JexCtl[0].Ua[0], ua, 1e-4);
    ASSERT_EQ(rig.StartVelocity(), 0) << JexErrMsg;
    const DspRig::Means m = rig.Collect(0, 20);
    EXPECT_NEAR(m.v[2], k.expected, 0.01) << k.beam_fraction;
    EXPECT_NEAR(m.v[0], 0, 0.01);
    EXPECT_NEAR(m.v[1], 0, 0.01);
  }
}

TEST(DspEndToEnd, ALagOnTheBoundaryEchoIsMovedAndItsErrorGoes) {
  // A bed just where the first pulse's echo meets the second pulse's samples of a lag of
  // 150: window 85..100 cycles behind the pulse, so the bed's echo peaks at 92 + 150.
  const pc::acoustic::ProbeModel probe = Water("", pc::kelpc::ProbeKind::kLaboratory);
  const double distance = probe.RangeOfTime(242.5 - 18) - 0.05 + 0.004;
  const std::string card = "card 0 flow=0.2,0,0 turbulence=0.005 boundary=" + std::to_string(distance) + "\n";
  DspRig::Means fixed, moved;
  for (int adjust = 0; adjust < 2; ++adjust) {
    DspRig rig(card);
    rig.AddProbe(0, fixtures::LabProbeConf());
    rig.Setup(20, 0, kLabRow, 25);
    DisableLagAdjustment = adjust ? 0 : 1;
    ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
    DisableLagAdjustment = 0;
    if (adjust) {
      EXPECT_NE(JexCtl[0].Lag[0], 150);
      EXPECT_EQ(JexCtl[0].Nlag, 1);
    } else {
      EXPECT_EQ(JexCtl[0].Lag[0], 150);
    }
    EXPECT_NEAR(VolumeBoundaryRange[0], distance, 0.003);
    ASSERT_EQ(rig.StartVelocity(), 0) << JexErrMsg;
    (adjust ? moved : fixed) = rig.Collect(0, 40);
  }
  // On the bed's echo the pairs decorrelate and the ensembles' velocities scatter far
  // beyond the flow's turbulence (the echo reaches only the second sample of each pair,
  // so the covariance keeps its phase on average: the error is noise, not an offset);
  // moved off it, the flow is measured as it is.
  EXPECT_LT(fixed.cm[0], 20);
  EXPECT_GT(fixed.sd[0], 0.1);
  EXPECT_GT(moved.cm[0], 70);
  EXPECT_LT(moved.sd[0], 0.02);
  EXPECT_NEAR(moved.v[0], 0.2, 0.01);
}

}  // namespace

namespace {

TEST(DspEndToEnd, TheWatersBeamsAreThoseTheProbesTransformInverts) {
  for (bool ocean : {false, true}) {
    const JexConfType conf = ocean ? fixtures::OceanProbeConf() : fixtures::LabProbeConf();
    const pc::acoustic::ProbeModel m = Water(ocean ? "probe=ocean" : "",
                                             ocean ? pc::kelpc::ProbeKind::kOcean : pc::kelpc::ProbeKind::kLaboratory);
    // XYZ = XformMat x beam velocities, beam velocity = flow . beam vector.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = 0;
        for (int b = 0; b < 3; ++b) sum += conf.XformMat[3 * i + b] * m.beam_vector(b)[static_cast<std::size_t>(j)];
        EXPECT_NEAR(sum, i == j ? 1 : 0, 2e-3) << (ocean ? "ocean " : "lab ") << i << j;
      }
  }
}

}  // namespace
