#include "probe/sound_speed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GetSoundSpeed, TheStandardsCheckValues) {
  struct Case { double S, T, P, c; };
  // The standard prints its check values to three decimals.
  for (Case k : {Case{40, 40, 10000, 1731.995}, Case{0, 0, 0, 1402.388}, Case{35, 0, 0, 1449.139},
                 Case{0, 20, 0, 1482.343}, Case{35, 20, 0, 1521.462}})
    EXPECT_NEAR(GetSoundSpeed(k.S, k.T, k.P), k.c, 0.0005) << k.S << " " << k.T << " " << k.P;
}

TEST(GetSoundSpeed, PressureIsInDecibarsAndSalinityTakenByMagnitudeUnderTheRoot) {
  // 1000 dbar is 100 bar: about 16-17 m/s faster than at the surface in cold sea water.
  double rise = GetSoundSpeed(35, 0, 1000) - GetSoundSpeed(35, 0, 0);
  EXPECT_GT(rise, 15.0);
  EXPECT_LT(rise, 18.0);
  // A negative salinity (never valid, but the setup does not forbid it) gives a number.
  EXPECT_TRUE(std::isfinite(GetSoundSpeed(-1, 20, 0)));
}

}  // namespace
