// The probe kinds PRBDIAG knows. The program reads no definition file: the user's key
// names the kind, which sets the window of samples searched for the peak and the
// distance legend under the plot.
#pragma once

#include <cstdint>

struct DiagProbeKind {
  char Key;              // upper-case key that selects the kind
  std::int16_t XPeak1;   // first sample of the peak window
  std::int16_t XPeak2;   // one past its last sample
  const char* Name;      // at the top of the screen, 11 characters
  const char* Legend;    // under the plot
};

constexpr int kDiagProbeKinds = 3;
// ProbeType 0 (5-cm probe), 1 (10-cm probe) and 2 (ocean probe), in that order.
extern const DiagProbeKind kDiagProbeKind[kDiagProbeKinds];

// The ProbeType that the key's character selects (either case), or -1.
int ProbeTypeOfKey(int c);
