/*
 * Holds the shared probe tables and clock frequencies, with a range-checked readiness test.
 */
#include "probe/probe_tables.h"

JexConfType JexConf[kProbeSlots];
JexCtlType JexCtl[kProbeSlots];
// Starts as zeros, which equal kProbeReady, so entries mean something only after CheckJexProbes.
std::int8_t ProbeStatus[kProbeSlots];
JexSysParType JexSys;
std::int16_t RecordingON = 0;
double LO_FREQUENCY = 40.0e6;
double RAM_FREQUENCY = 1.25e6;
double XMT_FREQUENCY = 10.0e6;

bool ProbeIsReady(int slot) {
  return slot >= 0 && slot < kProbeSlots && ProbeStatus[slot] == kProbeReady;
}
