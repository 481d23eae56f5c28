// PRBDIAG's program state: what the screen, the key commands and the loop share.
#pragma once

#include <cstdint>

#include "programs/diagnostic/prbdiag/profile_file.h"
#include "programs/diagnostic/prbdiag/profile_levels.h"
#include "ui/graphics/plot_frame.h"

struct PrbdiagState {
  std::int16_t nsamp = kProfileSamples;  // samples per beam
  std::int16_t AmpLo = 0;                // amplitude axis of the plot
  std::int16_t AmpHi = 200;
  std::int16_t Zoom = 0;                 // 1: the time axis shows only the peak window
  std::int16_t ProbeType = 0;            // 0 5-cm, 1 10-cm, 2 ocean probe (probe_kinds.h)
  std::int16_t xpeak1 = 20;              // peak window: first and one-past-last sample
  std::int16_t xpeak2 = 45;
  char Fdata[kFdataSize] = {};           // output file name
  std::int16_t OutData = 0;              // 1 while an output file is open
  std::int16_t x[300] = {};              // time of sample i in RAM cycles, first nsamp
  PlotFrameType AmpFr{};                 // the amplitude plot
  int TypeX = 1, TypeY = 1;              // where the probe kind is written (text cells)
};
