// Loading a ping pattern into a KelPc card's timing RAM (the builders are in
// ping_pattern.h).
#pragma once

#include <functional>

#include "drivers/card/ping_pattern.h"

// One load: takes the 32000-byte work buffer, builds the pattern of `type` (0 amplitude,
// 1 velocity, 2 transducer test) for `beams` beams into an image of
// TimingImageLength(BeamDelay) bytes, marks its end when the card is the master
// (CurrentCardMode 0), and writes the image to the timing RAM from address 0 with verify.
// After a verified load `after_load`, when given, sees the whole work buffer (the bytes
// behind the image are 0). Returns 0; or 1 after one error entry for "SetKelPcTiming":
// "Insufficient Memory" when there is no buffer, "Cannot set Timing Controller" when
// the pattern does not fit the image (nothing is then written to the card) or the
// timing RAM does not read back as written. `t.Nxmt` is changed by the transducer test.
int LoadKelPcTiming(int card, int type, int beams, PingTiming& t,
                    const std::function<void(const TimingImage&)>& after_load = {});

// LoadKelPcTiming without anything after the load.
int SetKelPcTiming(int card, int type, int beams, PingTiming& t);
