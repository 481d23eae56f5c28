// The water in front of one KelPc card's probe, from the options of the card's `card`
// entry in the machine description:
//
//   card SLOT ... [temp=C] [sal=PPT] [flow=U,V,W] [turbulence=RMS] [boundary=M|none]
//                 [noise=N|N1,N2,N3] [signal=COUNTS] [sync=HZ] [xmtrec=M] [volume=M]
//
//   temp        water temperature, °C (default 20)
//   sal         salinity, parts per thousand (default 0); with temp the sound speed
//   flow        mean velocity in the probe's X, Y, Z axes, m/s (default 0.1,0,0)
//   turbulence  rms of each velocity component from ensemble to ensemble, m/s (0.01)
//   boundary    distance of a boundary (a bed) beyond the sampling volume along the
//               probe's axis, m (default 0.1); none: open water
//   noise       the receiver's noise floor, amplitude counts, one for all beams or one
//               per beam (default 15)
//   signal      the sampling volume's echo above the floor, counts (default 50; a count
//               is 0.5 dB)
//   sync        external sync pulses per second on the card's sync input (default 0:
//               nothing connected)
//   xmtrec      transmitter to receiver distance, m (default: the probe kind's, 0.035
//               laboratory, 0.10 ocean)
//   volume      sampling volume's distance from the transmitter, m (default 0.05
//               laboratory, 0.18 ocean)
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/machine_description.h"

namespace pc::acoustic {

struct WaterSettings {
  double temperature = 20;
  double salinity = 0;
  double flow[3] = {0.1, 0, 0};
  double turbulence = 0.01;
  std::optional<double> boundary = 0.1;  // none: no boundary
  double noise[3] = {15, 15, 15};
  double signal = 50;
  double sync_rate = 0;
  std::optional<double> xmtrec;
  std::optional<double> volume;

  // The sound speed of this water at the surface (UNESCO 1983).
  double SoundSpeed() const;
};

// True for the option names above, which the card entry leaves to the water.
bool IsWaterOption(std::string_view name);
// Reads the water options of a card entry; on a bad value returns "line N: card: ..."
// and leaves `out` as it was.
std::string ParseWaterOptions(const DescriptionEntry& entry, WaterSettings& out);

}  // namespace pc::acoustic
