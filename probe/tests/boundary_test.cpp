// The boundary echo, the combination of the beams, the distances and the lag map.
#include "probe/boundary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "probe/probe_definitions.h"
#include "probe/setup_records.h"

namespace {

// A profile of exactly n samples, so that a read past its end shows under the sanitizer.
std::vector<std::int16_t> Echo(int n, double centre, double height, int base = 10) {
  std::vector<std::int16_t> a(static_cast<std::size_t>(n), static_cast<std::int16_t>(base));
  for (int x = 0; x < n; ++x) {
    const double v = height - (x - centre) * (x - centre);
    if (v > 0) a[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(base + v);
  }
  return a;
}

TEST(FindPeak, EchoPositionsAndTheCasesWithoutOne) {
  {
    const auto a = Echo(200, 120, 100);
    EXPECT_FLOAT_EQ(FindPeak(a.data(), 6, 200, 15), 114.0f);  // the vertex less 6
  }
  {
    const auto a = Echo(200, 120, 100);
    EXPECT_EQ(FindPeak(a.data(), 6, 200, 101), -1);  // no rise of the threshold
  }
  {
    // A rise that starts only where the search has ended (15 before the profile's end).
    const auto a = Echo(200, 197, 400);
    EXPECT_EQ(FindPeak(a.data(), 6, 180 + 6, 15), -1);
  }
  {
    // A steady rise: the fitted curve is a line, |b3| <= 0.01.
    std::vector<std::int16_t> a(200);
    for (int x = 0; x < 200; ++x) a[static_cast<std::size_t>(x)] = static_cast<std::int16_t>(x < 50 ? 10 : 10 + 4 * (x - 50));
    EXPECT_EQ(FindPeak(a.data(), 6, 200, 15), -1);
  }
  {
    // An echo at the very end: the fit takes the samples that exist.
    const auto a = Echo(200, 197, 300);
    const float z = FindPeak(a.data(), 6, 200, 15);
    EXPECT_NEAR(z, 197 - 6, 0.5);
  }
  {
    // An echo right at the start when the search starts at 0: the fit starts at sample 0.
    const auto a = Echo(60, 18, 200);
    EXPECT_NEAR(FindPeak(a.data(), 0, 60, 15), 12, 0.5);
  }
}

TEST(FindBoundary, BeamsCombined) {
  struct Case {
    int nbeams;
    float z[3];
    float d;
  };
  const Case cases[] = {
      {1, {57.5f, -1, -1}, 57.5f},
      {1, {-1, 80, 80}, -1},
      {2, {100.0f, 102.9f, -1}, 101.45f},
      {2, {100.0f, 103.0f, -1}, -1},
      {2, {-1, 100.0f, -1}, -1},
      {3, {100, 101, 102}, 101},
      {3, {100, 101, 110}, 100.5f},   // spreads 1, 10, 9: the pair 0-1
      {3, {100, 110, 101.5f}, 100.75f},  // the pair 0-2
      {3, {-1, 100, 101.5f}, 100.75f},  // only the pair 1-2, within 2.0
      {3, {-1, 100, 102.5f}, -1},       // ... not within 2.0
      {3, {-1, -1, 100}, -1},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(CombineBeamEchoes(k.z, k.nbeams), k.d) << k.z[0] << " " << k.z[1] << " " << k.z[2];
}

class BoundaryProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultJexProc();
    JexConf[2] = JexConfType{};
    JexConf[2].ProbeNbeams = 3;
    JexCtl[2] = JexCtlType{};
    JexCtlType& c = JexCtl[2];
    c.Nsamp = 6;
    c.SampInterval = 3;
    c.PeakPos = 94;
    c.FirstSamp[0] = 85;
    c.NoiseLevel[0] = c.NoiseLevel[1] = c.NoiseLevel[2] = 10;
    c.RangeFact1 = 0.5f * 1480.0f * 3 / 1.25e6f;
    c.RangeFact2 = -0.5f / (1480.0f * 3 / 1.25e6f) * 0.035f * 0.035f;
    JexOcean = 0;
  }
  void TearDown() override { JexOcean = 0; }
  // Three beams: the sampling volume in samples 0-5 at `volume`, the rest `floor`, and
  // samples [strong_from, strong_to] at 200.
  static std::vector<std::int16_t> Profiles(int strong_from, int strong_to, int volume = 60, int floor = 10) {
    std::vector<std::int16_t> a(600, static_cast<std::int16_t>(floor));
    for (int b = 0; b < 3; ++b) {
      for (int x = 0; x < 6; ++x) a[static_cast<std::size_t>(b * 200 + x)] = static_cast<std::int16_t>(volume);
      for (int x = strong_from; x <= strong_to; ++x) a[static_cast<std::size_t>(b * 200 + x)] = 200;
    }
    return a;
  }
};

TEST_F(BoundaryProbe, DistancesFromTheProbeAndFromTheSamplingVolume) {
  std::vector<std::int16_t> a;
  for (int b = 0; b < 3; ++b) {
    const auto beam = Echo(200, 120, 100);
    a.insert(a.end(), beam.begin(), beam.end());
  }
  const JexCtlType& c = JexCtl[2];
  auto range = [&](double x) { return c.RangeFact1 * x + c.RangeFact2 / x; };
  FindBoundary(2, a.data(), 200);
  EXPECT_NEAR(c.BoundaryRange, range(85.0 / 3 + 114), 1e-6);
  EXPECT_NEAR(VolumeBoundaryRange[2], range(85.0 / 3 + 114) - range(94.0 / 3) + 0.004, 1e-6);

  JexOcean = 1;
  const double xo = 0.03 / (2 * c.RangeFact1);
  FindBoundary(2, a.data(), 200);
  EXPECT_NEAR(c.BoundaryRange, range(85.0 / 3 + 114 - xo) + 0.03, 1e-6);
  EXPECT_NEAR(VolumeBoundaryRange[2], c.BoundaryRange - (range(94.0 / 3 - xo) + 0.03) + 0.004, 1e-6);

  const auto flat = Profiles(300, 0);
  FindBoundary(2, flat.data(), 200);
  EXPECT_EQ(c.BoundaryRange, -1);
  EXPECT_EQ(VolumeBoundaryRange[2], -1);
}

TEST(LagMap, SearchPrefersTheLongerLagAndStaysInsideTheMap) {
  std::vector<std::int16_t> map(20, 0);
  map[9] = map[11] = 1;
  EXPECT_EQ(SearchGoodLagAround(map.data(), 30, 15, 60, 20), 33);  // equal distance: longer
  map[11] = 0;
  EXPECT_EQ(SearchGoodLagAround(map.data(), 30, 15, 60, 20), 27);
  EXPECT_EQ(SearchGoodLagAround(map.data(), 30, 30, 60, 20), 0);  // 27 is below the smallest
  map[9] = 0;
  map[19] = 1;
  EXPECT_EQ(SearchGoodLagAround(map.data(), 30, 0, 3000, 20), 57);  // the last entry, no further
  map[19] = 0;
  EXPECT_EQ(SearchGoodLagAround(map.data(), 30, -300, 3000, 20), 0);  // nothing below 0 either
  std::vector<std::int16_t> one{1};
  EXPECT_EQ(SearchGoodLagAround(one.data(), 30, 0, 60, 1), 0);
}

TEST(LagMap, StrongReturnsClearTheirNeighbours) {
  std::vector<std::int16_t> map(30, 1);
  std::vector<std::int16_t> a(30, 0);
  a[15] = a[29] = 50;
  FindGoodLag(map.data(), a.data(), 2, 30, 50, 5, 1);
  for (int k = 0; k < 30; ++k) {
    const bool cleared = (k >= 2 && k <= 6) || (k >= 10 && k <= 16);  // start band; 15 - 5 .. 15 + 1
    EXPECT_EQ(map[static_cast<std::size_t>(k)], cleared ? 0 : 1) << k;  // 29 is past nsamp - nforward
  }
  std::vector<std::int16_t> small(3, 1);
  std::vector<std::int16_t> b(3, 0);
  FindGoodLag(small.data(), b.data(), 1, 3, 50, 5, 1);  // the start band ends with the map
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(small[2], 0);
}

TEST_F(BoundaryProbe, LagsMovedOutOfStrongReturns) {
  struct Case {
    const char* what;
    int strong_from, strong_to;
    std::vector<std::int16_t> lags;
    std::vector<std::int16_t> want;
  };
  const Case cases[] = {
      {"300 moves to 330; 600 is beyond the map's judgement and stays", 95, 108, {300, 600}, {330, 600}},
      {"1000 is more than 3 times 300 and is dropped", 150, 151, {300, 1000}, {300}},
      {"a lag in the band around the sampling volume", 150, 151, {90}, {111}},
      {"no usable lag: one lag of 700", 0, 199, {150}, {700}},
      {"the last lag below 1.5 times the one before is dropped", 150, 151, {300, 420}, {300}},
  };
  for (const Case& k : cases) {
    JexCtlType& c = JexCtl[2];
    c.Nlag = static_cast<std::int16_t>(k.lags.size());
    for (std::size_t j = 0; j < k.lags.size(); ++j) c.Lag[j] = k.lags[j];
    const auto a = Profiles(k.strong_from, k.strong_to);
    AdjustLags(2, a.data(), 200);
    ASSERT_EQ(c.Nlag, static_cast<std::int16_t>(k.want.size())) << k.what;
    for (std::size_t j = 0; j < k.want.size(); ++j) EXPECT_EQ(c.Lag[j], k.want[j]) << k.what;
  }
}

}  // namespace
