// Puts the DSP program (firmware_kel.h) and the probe's water (acoustic/probe_model.h)
// on a simulated KelPc card: what every card of the machine description runs.
#pragma once

#include "platform/acoustic/water_settings.h"
#include "platform/kelpc/firmware_kel.h"
#include "platform/kelpc/kelpc_card.h"

namespace pc {
class Machine;
}

namespace pc::kelpc {

// A water model for the card's probe kind and seed, connected as its probe signal, and
// the DSP program over it (which resets the card's program).
void InstallKelDsp(KelPcCard& card, const acoustic::WaterSettings& water);

// The DSP program of the card in `slot`, or nullptr (no card, or another program).
KelDspFirmware* FindKelDsp(Machine& machine, int slot);

}  // namespace pc::kelpc
