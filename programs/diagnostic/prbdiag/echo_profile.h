// PRBDIAG's own amplitude run on one card: 100 pings of a plain 6-cycle transmit pulse
// per beam, 200 samples 3 RAM cycles apart from the pulse on, averaged by the card's DSP
// (task 10) into three amplitude profiles of 200 words.
#pragma once

#include <cstdint>

#include "probe/jex_ctl.h"
#include "programs/diagnostic/prbdiag/profile_levels.h"

constexpr std::int16_t kEchoPings = 100;
constexpr std::int32_t kEchoTimeout = 1000000;  // checks of the data-ready bit
constexpr unsigned kEchoSettleMs = 50;          // from loading the card to starting it

// The run parameters of the amplitude ping: one lag, a 6-cycle pulse, 200 samples every
// 3 cycles from the pulse, beam sections of 3000 cycles, reference DACs 0 and 255.
JexCtlType EchoRunParameters();

// Loads and runs the amplitude run on the card in `slot` and reads the three profiles,
// beam after beam, into `profiles` (kProfileWords words): 0. When the timing RAM or the
// DSP blocks cannot be loaded, or the DSP does not finish in time or reports an error,
// appends "ReadEchoProf" to the error entries already in JexErrMsg and returns 1;
// `profiles` is then unchanged.
int ReadEchoProf(int slot, std::int16_t* profiles);
