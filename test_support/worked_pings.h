// The worked ping patterns of the card driver's tests, in the driver's own terms
// (PingTiming). Header-only.
#pragma once

#include "drivers/card/ping_pattern.h"

namespace testsupport {

// One beam's amplitude ping: a plain pulse of 4 slots, 3 samples from slot 8 every 2
// slots, a beam section of 20 slots; its image is 160 bytes.
inline PingTiming WorkedAmplitudePing() {
  PingTiming t;
  t.BeamDelay = 20;
  t.Nxmt[0] = 4;
  t.FirstSamp[0] = 8;
  t.Nsamp = 3;
  t.SampInterval = 2;
  return t;
}

}  // namespace testsupport
