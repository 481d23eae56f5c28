// The program-wide state that the probe control and the acquisition program share: the
// per-probe tables, one entry per card slot 0 to 7 (each probe's configuration, its run
// parameters and its status), the run's ping timing, whether the run is recorded, and
// the clock frequencies of the probe type in use.
#pragma once

#include <cstdint>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_sys.h"

constexpr int kProbeSlots = 8;

// Probe status codes.
constexpr std::int8_t kProbeReady = 0;
constexpr std::int8_t kProbeFailed = 2;      // its card failed the test
constexpr std::int8_t kProbeNotPresent = 3;  // no probe defined in the slot

extern JexConfType JexConf[kProbeSlots];
extern JexCtlType JexCtl[kProbeSlots];
extern std::int8_t ProbeStatus[kProbeSlots];

// Set by the acquisition program's ping timing, read by the DSP set-up and the recorder.
extern JexSysParType JexSys;
// 1 when the run is recorded to a data file: set by the setup menu's file choice and by
// the acquisition program's start-up (automatic files).
extern std::int16_t RecordingON;

// The cards' local-oscillator frequency, timing-RAM slot rate and transmit frequency in
// Hz for the probe type in use: set when the probe definitions are loaded (laboratory
// values until then), read by the velocity scaling and the ping timing.
extern double LO_FREQUENCY;
extern double RAM_FREQUENCY;
extern double XMT_FREQUENCY;

// True for a slot 0 to 7 whose probe is ready (status 0).
bool ProbeIsReady(int slot);
