// The three calibration levels of the output DACs, the keys that choose them and the
// texts that name them.
#pragma once

#include <cstdint>

constexpr std::int16_t kLevelLow = 1;      // maximum negative velocity
constexpr std::int16_t kLevelMid = 2048;   // zero velocity
constexpr std::int16_t kLevelHigh = 4095;  // maximum positive velocity

// The level a key's character selects (L, M, H in either case), or 0 for any other.
std::int16_t LevelOfKey(int c);
// The text shown for a level; all three are 35 characters, so each overwrites the last.
const char* LevelText(std::int16_t level);
