// The DSP blocks of velocity collection (task 11) for one probe: counts, timing and the
// scale words that turn the DSP's phases into velocities.
//
// Scale words: the phase of lag 1 spans PCUa1 = 32768 units over its ambiguity velocity
// Ua[0]; PCPhaseToVel1 = Ua[0] x 20000 x m / 4 (m the largest magnitude of the transform
// matrix, which goes to the DSP scaled to 16384 / m); lags 2 and 3 are scaled into lag 1's
// units by d = Ua[k] / Ua[0]: PCPhaseToVel = 65536 d, PCUa = 32768 d, PCUah = 16384 d.
// Every value is truncated toward zero from extended precision.
#pragma once

#include <cstdint>
#include <string>

#include "probe/dsp_blocks.h"
#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_sys.h"

// Fills `ctl_out` and `par_out` for velocity collection: task 11, the probe's beams, lags
// and samples with two pulses per lag, the run's ping and ensemble cycle counts (the ping
// count's 16 bits as they are: 32768 to 65535 is a valid count), the correlation
// threshold, the analog-output scale, the noise levels, the scale words and the scaled
// transform. Words the task does not use are 0.
//
// Returns "" when every word holds its value. Otherwise the blocks must not be loaded,
// and the text says why: a transform matrix of zeros, a velocity range of 0 or below, a
// lag count outside 1 to 3, a first lag without an ambiguity velocity, or a scale word
// that does not fit its 16 bits (a very short first lag; a second or third lag that is
// not longer than the first).
std::string MakeVelocityBlocks(const JexSysParType& sys, const JexConfType& conf,
                               const JexCtlType& ctl, std::int16_t corr_threshold,
                               int sync_mode, int slave, DspCtlType& ctl_out,
                               DspParType& par_out);
