#include "probe/probe_tables.h"

JexConfType JexConf[kProbeSlots];
JexCtlType JexCtl[kProbeSlots];
std::int8_t ProbeStatus[kProbeSlots];
JexSysParType JexSys;
std::int16_t RecordingON = 0;

bool ProbeIsReady(int slot) {
  return slot >= 0 && slot < kProbeSlots && ProbeStatus[slot] == kProbeReady;
}
