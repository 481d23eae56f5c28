// The small runs that tests load into the cards, each in the terms of the layer that
// loads it. Header-only: a test includes the one for its layer.
#pragma once

#include <cstdint>

#include "probe/jex_ctl.h"

namespace testsupport {

// The smallest amplitude run of the probe control: one coded pulse (-1) per beam,
// `nsamp` samples from slot 60 every 3 slots, beam sections of 1000 slots, so the
// samples lie well clear of the next beam's pulse. Load it with SetKelPcTiming(p, 0, 3,
// run) (or LoadAmplitudeRun) and AmplitudeRunPar(pings, nsamp).
inline JexCtlType MinimalAmplitudeRun(std::int16_t nsamp) {
  JexCtlType run;
  run.Nlag = 1;
  run.Nxmt[0] = -1;
  run.FirstSamp[0] = 60;
  run.Nsamp = nsamp;
  run.SampInterval = 3;
  run.BeamDelay = 1000;
  return run;
}

}  // namespace testsupport
