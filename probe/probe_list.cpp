/*
 * Packs the ready slots' names to the front of ProbeList: with slots 2 and 5 ready, slot 5 has
 * index 1 and MaxIprobe is 1.
 */
#include "probe/probe_list.h"

#include "probe/value_lists.h"

const char* ProbeList[kProbeSlots] = {};
std::int16_t MaxIprobe = -1;

int MakeProbeList(int slot) {
  int index = -1;
  int k = 0;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!ProbeIsReady(p)) continue;
    if (p == slot) index = k;
    ProbeList[k++] = ProbeListAll[p];
  }
  for (int i = k; i < kProbeSlots; ++i) ProbeList[i] = nullptr;
  MaxIprobe = static_cast<std::int16_t>(k - 1);
  return index;
}
