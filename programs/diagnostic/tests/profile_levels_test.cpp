// The readouts of a pass: noise, peak level and peak position of each beam.
#include "programs/diagnostic/prbdiag/profile_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "programs/diagnostic/prbdiag/probe_kinds.h"

namespace {

// Three beams of kProfileSamples samples, each `fill`, with the given samples changed.
struct Sample {
  int beam, index;
  std::int16_t value;
};
std::vector<std::int16_t> Profiles(std::int16_t fill, std::vector<Sample> changes = {}) {
  std::vector<std::int16_t> p(kProfileWords, fill);
  // Beam and index count from 0, so {1, 44, 80} changes word 1 * 200 + 44 = 244. If two changes
  // name the same sample, the later one stays.
  for (const Sample& s : changes) p[s.beam * kProfileSamples + s.index] = s.value;
  return p;
}

TEST(ProfileLevels, NoiseIsTheSmallestOfTheSecondHalfStartingFrom1000) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> profiles;
    std::int32_t noise[3];
  };
  // The search starts from 1000 and only goes down, so a flat 1200 reads as 1000. Samples 99 and
  // 100 of beam 1 fix where the second half begins. The 2 in the first sample of beam 2 lies
  // directly behind beam 1's last one and would show a search running past its beam.
  const Case cases[] = {
      {"flat", Profiles(40), {40, 40, 40}},
      {"all above 1000", Profiles(1200), {1000, 1000, 1000}},
      {"first half not looked at", Profiles(50, {{0, 99, 3}, {1, 0, 2}}), {50, 50, 50}},
      {"both ends of the second half", Profiles(50, {{0, 100, 7}, {2, 199, 9}}), {7, 50, 9}},
      {"negative words count", Profiles(50, {{1, 150, -4}}), {50, -4, 50}},
  };
  for (const Case& k : cases) {
    const ProfileLevels v = FindProfileLevels(k.profiles.data(), kProfileSamples, 20, 45);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(v.Noise[b], k.noise[b]) << k.what << " beam " << b + 1;
  }
}

TEST(ProfileLevels, PeakIsTheFirstLargestInTheWindow) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> profiles;
    int xpeak1, xpeak2;
    std::int16_t peak[3], pos[3];
  };
  // Positions are in RAM cycles, 3 a sample: sample 44 gives 132. The peak starts at 0 and only a
  // larger sample replaces it, so a window without positive samples keeps 0 at position 0, and a
  // flat beam of 5 reports its first window sample, 3 * 20 = 60. In the ocean case sample 65 is
  // already outside, so beam 3 falls back to 1 at 3 * 35 = 105.
  const Case cases[] = {
      {"all zero: 0 at position 0", Profiles(0), 20, 45, {0, 0, 0}, {0, 0, 0}},
      {"negative window: 0 at position 0", Profiles(-3), 20, 45, {0, 0, 0}, {0, 0, 0}},
      {"first of equal peaks", Profiles(5, {{0, 30, 90}, {0, 40, 90}}), 20, 45, {90, 5, 5}, {90, 60, 60}},
      {"window ends before xpeak2", Profiles(5, {{1, 45, 99}, {1, 44, 80}}), 20, 45, {5, 80, 5}, {60, 132, 60}},
      {"window starts at xpeak1", Profiles(5, {{2, 19, 99}, {2, 20, 6}}), 20, 45, {5, 5, 6}, {60, 60, 60}},
      {"ocean window", Profiles(1, {{0, 64, 70}, {1, 35, 71}, {2, 65, 72}}), 35, 65, {70, 71, 1}, {192, 105, 105}},
  };
  for (const Case& k : cases) {
    const ProfileLevels v = FindProfileLevels(k.profiles.data(), kProfileSamples, k.xpeak1, k.xpeak2);
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(v.Peak[b], k.peak[b]) << k.what << " beam " << b + 1;
      EXPECT_EQ(v.PeakPos[b], k.pos[b]) << k.what << " beam " << b + 1;
    }
  }
}

TEST(ProbeKinds, KeysWindowsAndLegends) {
  struct Case {
    int key;
    int type;
  };
  // A key that chooses no kind gives -1, which must not be used as an index into kDiagProbeKind;
  // the other results are indexes into it.
  const Case cases[] = {{'s', 0}, {'S', 0}, {'l', 1}, {'L', 1}, {'o', 2}, {'O', 2},
                        {'z', -1}, {' ', -1}, {0, -1}, {27, -1}};
  for (const Case& k : cases) EXPECT_EQ(ProbeTypeOfKey(k.key), k.type) << k.key;
  // The windows are sample indexes with the end left out: 20 to 45 covers samples 20 to 44, which
  // are times 60 to 132.
  EXPECT_EQ(kDiagProbeKind[0].XPeak1, 20);
  EXPECT_EQ(kDiagProbeKind[0].XPeak2, 45);
  EXPECT_EQ(kDiagProbeKind[1].XPeak1, 50);
  EXPECT_EQ(kDiagProbeKind[1].XPeak2, 80);
  EXPECT_EQ(kDiagProbeKind[2].XPeak1, 35);
  EXPECT_EQ(kDiagProbeKind[2].XPeak2, 65);
  EXPECT_STREQ(kDiagProbeKind[2].Legend, "1 unit = 1.2 mm");
}

}  // namespace
