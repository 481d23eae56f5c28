// Noise levels and the cos/sin channels' reference DACs of every ready probe, from two
// short amplitude runs of the DSP (task 10): the first transmits nothing and takes each
// beam's mean amplitude as its noise level; the second transmits a coded pulse with the
// reference DACs wide open (0, 255) and sets them to bracket the channels' span.
#pragma once

#include <cstdint>

#include "probe/dsp_blocks.h"
#include "probe/jex_ctl.h"

// Both runs on all ready probes together; the results go to JexCtl (NoiseLevel, CSstat,
// RefDac[0..1]). At the first failure of a probe: the entry "GetNoiseLevelAndCsSettings"
// with an empty message and 1; the probes after it are not handled.
int GetNoiseLevelAndCsSettings();
// Noise[j] = the sum of beam j's nsamp words (beam j from word j x nsamp), as a signed
// 32-bit number, divided by nsamp with truncation. All levels are stored; 1 when one
// lies outside 0 to 255, else 0.
int CompAndCheckNoiseLevel(const std::int16_t* amp, int nsamp, int nbeam, std::int16_t* Noise);
// Reads the DSP's cos/sin statistics (page 0, word 512) and AdjustRefDacs; 0, or 1 when
// the statistics are rejected.
int CheckAndAdjustCSchannels(int probe);
// Judges the statistics: rejected (1, nothing stored) when a mean or a span (max - min)
// lies outside 0 to 255. Otherwise copies them to ctl.CSstat and sets RefDac[0] =
// min(MinCos, MinSin) - 18 when above 0, else 0, and RefDac[1] = max(MaxCos, MaxSin) + 8
// when at most 255, else 255; 0.
int AdjustRefDacs(const DspCSstatType& stat, JexCtlType& ctl);
