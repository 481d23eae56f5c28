// The evaluations of the noise run and of the cos/sin statistics.
#include "probe/noise_setup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int16_t> Profiles(std::vector<std::vector<std::int16_t>> beams) {
  std::vector<std::int16_t> out;
  for (auto& b : beams) out.insert(out.end(), b.begin(), b.end());
  return out;
}

TEST(NoiseLevel, BeamMeansTruncatedAndChecked) {
  struct Case {
    std::vector<std::int16_t> a, b, c;  // 4 samples a beam
    std::int16_t want[3];
    int result;
  };
  const Case cases[] = {
      {{12, 12, 12, 12}, {15, 14, 16, 15}, {256, 256, 256, 256}, {12, 15, 256}, 1},  // all stored, then fail
      {{0, 0, 0, -1}, {3, 3, 3, 4}, {255, 255, 255, 255}, {0, 3, 255}, 0},          // -1/4 truncates to 0
      {{-1, -1, -1, -2}, {1, 1, 1, 1}, {1, 1, 1, 1}, {-1, 1, 1}, 1},  // -5/4 is -1
      // Sums beyond 16 bits.
      {{30000, 30000, -30000, -29800}, {100, 100, 100, 100}, {9, 9, 9, 9}, {50, 100, 9}, 0},
  };
  for (const Case& k : cases) {
    const auto amp = Profiles({k.a, k.b, k.c});
    std::int16_t noise[3] = {-99, -99, -99};
    EXPECT_EQ(CompAndCheckNoiseLevel(amp.data(), 4, 3, noise), k.result);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(noise[j], k.want[j]) << "beam " << j;
  }
}

TEST(ReferenceDacs, BracketTheChannelsOrRejectTheStatistics) {
  struct Case {
    DspCSstatType s;
    int result;
    std::int16_t lo, hi;
  };
  const Case cases[] = {
      {{40, 200, 120, 30, 210, 118}, 0, 12, 218},
      {{40, 200, 120, 10, 210, 118}, 0, 0, 218},     // 10 - 18 is not above 0
      {{40, 200, 120, 30, 250, 118}, 0, 12, 255},    // 258 is above 255
      {{18, 200, 120, 20, 210, 118}, 0, 0, 218},     // 18 - 18 = 0 is not above 0
      {{40, 247, 120, 30, 210, 118}, 0, 12, 255},    // 255 exactly stays
      {{120, 100, 110, 30, 210, 118}, 1, 7, 7},      // negative cos span: rejected
      {{0, 255, 256, 30, 210, 118}, 1, 7, 7},        // mean above 255
      {{-1, 255, 120, 30, 210, 118}, 1, 7, 7},       // span 256
      {{40, 200, 120, 30, 210, -1}, 1, 7, 7},        // negative sin mean
  };
  for (const Case& k : cases) {
    JexCtlType ctl;
    ctl.RefDac[0] = ctl.RefDac[1] = 7;
    for (auto& v : ctl.CSstat) v = 7;
    EXPECT_EQ(AdjustRefDacs(k.s, ctl), k.result);
    EXPECT_EQ(ctl.RefDac[0], k.lo);
    EXPECT_EQ(ctl.RefDac[1], k.hi);
    if (k.result == 0) {
      EXPECT_EQ(ctl.CSstat[0], k.s.MinCos);
      EXPECT_EQ(ctl.CSstat[4], k.s.MaxSin);
      EXPECT_EQ(ctl.CSstat[5], k.s.MeanSin);
    } else {
      EXPECT_EQ(ctl.CSstat[0], 7);  // a rejected probe keeps what it had
    }
  }
}

}  // namespace
