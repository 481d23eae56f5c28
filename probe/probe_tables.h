// The per-probe tables of the acquisition program and the probe control, one entry per
// card slot 0 to 7: each probe's configuration, its run parameters and its status.
#pragma once

#include <cstdint>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"

constexpr int kProbeSlots = 8;

// Probe status codes.
constexpr std::int8_t kProbeReady = 0;
constexpr std::int8_t kProbeFailed = 2;      // its card failed the test
constexpr std::int8_t kProbeNotPresent = 3;  // no probe defined in the slot

extern JexConfType JexConf[kProbeSlots];
extern JexCtlType JexCtl[kProbeSlots];
extern std::int8_t ProbeStatus[kProbeSlots];

// True for a slot 0 to 7 whose probe is ready (status 0).
bool ProbeIsReady(int slot);
