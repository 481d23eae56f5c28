// JexDatType: one probe's part of a sample, as the ensemble reader fills it and the
// recorder, the serial output and the display take it. The data file's writer stores it
// field by field (18 bytes: three float32 velocities, three amplitude bytes, three
// correlation bytes).
#pragma once

#include <cstdint>

struct JexDatType {
  float XYZVel[3] = {};      // m/s, after the probe's transform
  std::uint8_t Amp[3] = {};  // amplitude, counts
  std::uint8_t Cm[3] = {};   // correlation, percent
};
