// The readouts of one pass: each beam's noise level, peak level and peak position,
// found in its amplitude profile. Pure: no screen, no card.
#pragma once

#include <cstdint>

constexpr int kProfileBeams = 3;
constexpr int kProfileSamples = 200;                         // nsamp
constexpr int kProfileWords = kProfileBeams * kProfileSamples;  // beam b at b * nsamp
constexpr std::int16_t kSampleCycles = 3;                    // RAM cycles between samples

struct ProfileLevels {
  std::int32_t Noise[kProfileBeams];   // smallest sample of the profile's second half
  std::int16_t Peak[kProfileBeams];    // largest sample in the peak window
  std::int16_t PeakPos[kProfileBeams]; // its time in RAM cycles
};

// For each beam b of `profiles` (nsamp samples each, beam after beam):
// - Noise: the smallest of samples nsamp / 2 to nsamp - 1, starting from 1000, so a
//   profile whose second half lies above 1000 reads 1000;
// - Peak: the first largest of samples xpeak1 to xpeak2 - 1, starting from 0 at
//   position 0, so a window without a positive sample reads 0 at position 0;
// - PeakPos: 3 x the peak's sample index.
// A window reaching outside 0 to nsamp - 1 is cut to it.
ProfileLevels FindProfileLevels(const std::int16_t* profiles, int nsamp, int xpeak1, int xpeak2);
