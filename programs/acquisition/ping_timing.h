// The run's ping timing: the time per sample, the timing-RAM cycles per (stretched)
// ping and per ensemble, from the sampling rate and the master probe's beam section.
//
// The ping of 6 * BeamDelay + 1 cycles is repeated g times, g the count (up to
// g * L <= 65535) at which g times the cycles of two sample periods comes closest to a
// whole number; among equal distances the smallest g wins.
#pragma once

#include <cstdint>

#include "probe/jex_sys.h"

// The timing for a sampling rate `sr` (Hz), a timing-RAM clock `ram_frequency` (Hz) and
// the master's `beam_delay`. Returns 0, or 1 when no repetition count fits (a ping of
// more than 65535 cycles: beam_delay above 10922 or below 0; or a rate not above 0),
// leaving `sys` unchanged.
int ComputePingTiming(float sr, double ram_frequency, std::int16_t beam_delay,
                      JexSysParType& sys);

// Raises the master probe's BeamDelay to the longest of the ready probes and fills
// JexSys from UserSetup.SR and RAM_FREQUENCY. Returns 0; or 1 after an AddJexErrMsg text
// when there is no ready master probe or the ping is too long, with JexSys unchanged.
int SetTiming();
