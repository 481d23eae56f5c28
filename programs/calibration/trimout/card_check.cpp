/*
 * Keeps one pass flag per card slot in ProbeGood, which the tests fill and the level setter reads.
 * Until TestProbes has run, every flag is 0 and SetOutputLevel writes to no card.
 */
#include "programs/calibration/trimout/card_check.h"

#include "drivers/card/kelpc.h"

std::int16_t ProbeGood[8] = {};

namespace {
constexpr int kTestedSlots = 7;  // slot 7 is left out
}

void TestProbes() {
  ProbeGood[7] = 0;
  for (int p = 0; p < kTestedSlots; ++p) ProbeGood[p] = 1;
  for (int p = 0; p < kTestedSlots; ++p) {
    ResetKelPc(p);
    StopKelPc(p);
    if (TestTimingRam(p) != 0) ProbeGood[p] = 0;
    if (TestDataRam(p) != 0) ProbeGood[p] = 0;
  }
}

void SetOutputLevel(std::int16_t level) {
  const std::int16_t values[4] = {level, level, level, level};
  for (int p = 0; p < kKelPcCards; ++p)
    if (ProbeGood[p] == 1) SetKelPcOutDac(p, values);
}
