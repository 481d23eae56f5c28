/*
 * Looks up the same small table in two directions, from key to level and from level to text.
 */
#include "programs/calibration/trimout/output_levels.h"

namespace {

struct LevelKey {
  char key;
  std::int16_t level;
  const char* text;
};
constexpr LevelKey kLevels[] = {
    {'L', kLevelLow, "  LOW   (Maximum negative velocity)"},
    {'M', kLevelMid, "  MID   (Zero velocity)            "},
    {'H', kLevelHigh, "  HIGH  (Maximum positive velocity)"},
};

}  // namespace

std::int16_t LevelOfKey(int c) {
  // Folds ASCII lower case to upper before the search: 'm' (109) becomes 'M' (77), which selects
  // 2048.
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (const LevelKey& k : kLevels)
    if (k.key == c) return k.level;
  return 0;
}

const char* LevelText(std::int16_t level) {
  for (const LevelKey& k : kLevels)
    if (k.level == level) return k.text;
  return "";
}
