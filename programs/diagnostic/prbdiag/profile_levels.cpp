/*
 * Scans each beam's profile twice, once for the quiet floor in its later half and once for the
 * peak inside the given window.
 */
#include "programs/diagnostic/prbdiag/profile_levels.h"

#include <algorithm>

ProfileLevels FindProfileLevels(const std::int16_t* profiles, int nsamp, int xpeak1, int xpeak2) {
  ProfileLevels levels{};
  const int first = std::max(xpeak1, 0);
  const int end = std::min(xpeak2, nsamp);
  for (int b = 0; b < kProfileBeams; ++b) {
    const std::int16_t* amp = profiles + b * nsamp;
    std::int32_t noise = 1000;
    for (int i = nsamp / 2; i < nsamp; ++i) noise = std::min<std::int32_t>(noise, amp[i]);
    std::int16_t peak = 0;
    int at = 0;
    for (int i = first; i < end; ++i) {
      // The strict comparison keeps the earliest of equal peaks; a peak first reached at sample 30
      // is reported at position 90.
      if (amp[i] > peak) {
        peak = amp[i];
        at = i;
      }
    }
    levels.Noise[b] = noise;
    levels.Peak[b] = peak;
    levels.PeakPos[b] = static_cast<std::int16_t>(kSampleCycles * at);
  }
  return levels;
}
