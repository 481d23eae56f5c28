/*
 * Holds the fixed settings of each probe kind and finds a kind by its key.
 */
#include "programs/diagnostic/prbdiag/probe_kinds.h"

// A row's position is its ProbeType value, so reordering rows changes what a stored ProbeType
// means.
const DiagProbeKind kDiagProbeKind[kDiagProbeKinds] = {
    {'S', 20, 45, " 5-cm Probe", "1 unit = 0.6 mm"},
    {'L', 50, 80, "10-cm Probe", "1 unit = 0.6 mm"},
    {'O', 35, 65, "Ocean Probe", "1 unit = 1.2 mm"},
};

int ProbeTypeOfKey(int c) {
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  for (int t = 0; t < kDiagProbeKinds; ++t)
    if (kDiagProbeKind[t].Key == c) return t;
  return -1;
}
