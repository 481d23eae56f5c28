// TRIMOUT's hardware side: the RAM tests of the cards in slots 0 to 6 and the output
// DACs of every card that passed. Slot 7 is never tested and counts as failed.
#pragma once

#include <cstdint>

// 1 when the slot's card passed its tests, else 0; filled by TestProbes.
extern std::int16_t ProbeGood[8];

// ProbeGood[7] = 0, ProbeGood[0..6] = 1; then for slot 0 to 6: ResetKelPc, StopKelPc,
// TestTimingRam and TestDataRam (the second also after a failed first), each failure
// setting the slot's entry to 0. The tests' entries go to JexErrMsg, which nobody shows.
void TestProbes();

// All four output DACs of every card with ProbeGood 1 := `level`.
void SetOutputLevel(std::int16_t level);
