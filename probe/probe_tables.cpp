#include "probe/probe_tables.h"

JexConfType JexConf[kProbeSlots];
JexCtlType JexCtl[kProbeSlots];
std::int8_t ProbeStatus[kProbeSlots];

bool ProbeIsReady(int slot) {
  return slot >= 0 && slot < kProbeSlots && ProbeStatus[slot] == kProbeReady;
}
