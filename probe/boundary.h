// Boundary detection and lag adjustment: one long amplitude profile per beam of every
// ready probe (DSP task 10) shows the echo of a boundary (a bed, a wall) in front of the
// probe; the beams' echo positions give the boundary's distance from the probe and from
// its sampling volume, and every pulse lag whose second pulse would sample a strong
// return (or the band around the sampling volume) moves to the nearest lag that does not.
//
// The good-lag map: one int16 per profile sample; entry k stands for the lag of 3k RAM
// cycles, 1 usable, 0 not.
#pragma once

#include <cstdint>

#include "probe/probe_tables.h"

// Each probe's distance from its sampling volume to the boundary plus 4 mm, in metres;
// -1 when none was found. Set by FindBoundary, shown by the probe adjustment display.
extern float VolumeBoundaryRange[kProbeSlots];

// The boundary run and, unless option l, the lag adjustment of every ready probe. At the
// first failure: the entry "GetBoundAndAdjustLags" with an empty message and 1.
int GetBoundAndAdjustLags();

// The echo in one profile of nsamp samples, in samples: the first front i (istart <= i <
// nsamp - 15) where A[i + 5] - A[i] >= threshold, the first largest sample of A[i] ..
// A[i + 14], a least-squares parabola through the 11 samples around it (those of them
// that exist), and its vertex moved back by 6 samples. -1 without a front or for a flat
// fit (|b3| <= 0.01).
float FindPeak(const std::int16_t* A, int istart, int nsamp, int threshold);
// One distance in samples from the beams' echo positions z (-1 for none): one beam as it
// is; two beams their mean when both are found and within 3.0; three beams the mean of
// all when every found pair is within 3.0, else the mean of the first pair (0-1, 0-2,
// 1-2) within 2.0; -1 when nothing qualifies.
float CombineBeamEchoes(const float* z, int nbeams);
// FindPeak on each beam of probe p (the profiles beam after beam, nsamp samples each,
// searched from behind the sampling window), combined, and turned into distances:
// JexCtl[p].BoundaryRange from the probe and VolumeBoundaryRange[p] from the sampling
// volume (+ 4 mm), both -1 when nothing was found.
void FindBoundary(int p, const std::int16_t* a, int nsamp);
// Clears map[istart .. istart + nback - 1] and, around every sample j with A[j] >=
// threshold and istart + nback <= j < nsamp - nforward, map[j - nback .. j + nforward].
// Only entries 0 to nsamp - 1 of the map are touched.
void FindGoodLag(std::int16_t* map, const std::int16_t* A, int istart, int nsamp, int threshold,
                 int nback, int nforward);
// The usable lag nearest `lag` (the longer one at equal distance) between minlag and
// maxlag, searched in map units of 3 RAM cycles over the map's nmap entries; 0 if none.
std::int16_t SearchGoodLagAround(const std::int16_t* map, int lag, int minlag, int maxlag, int nmap);
// Rewrites JexCtl[p].Nlag and Lag from the probe's three profiles (nsamp samples each,
// at most 200): the strong returns of every beam, the band around the sampling volume,
// the nearest usable lags, the last one dropped when it is not 1.5 to 3 times the one
// before; 1 lag of 700 when none is usable.
void AdjustLags(int p, const std::int16_t* a, int nsamp);
