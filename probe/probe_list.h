// The names of the ready probes, for the acquisition screen's probe choice.
#pragma once

#include <cstdint>

#include "probe/probe_tables.h"

// ProbeList[k] is the name ("0" to "7", from ProbeListAll) of the k-th ready slot in
// slot order; the entries behind MaxIprobe are null. MaxIprobe is the highest index in
// use, -1 when no slot is ready.
extern const char* ProbeList[kProbeSlots];
extern std::int16_t MaxIprobe;

// Fills ProbeList and MaxIprobe from ProbeStatus. Returns the list index of slot
// `slot`, or -1 when that slot is not ready.
int MakeProbeList(int slot = -1);
