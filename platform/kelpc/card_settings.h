// What one `card` entry of the machine description says about a KelPc card:
//
//   card SLOT [probe=lab|ocean] [fault=ITEM,ITEM...] [seed=N] [release=US]
//
// Fault items (any number, comma-separated):
//   absent              no card in the slot (its ports read all ones)
//   data-bit:B:V        data RAM bit B (0-15) of every word stuck at V (0 or 1)
//   address-line:A      line A (0-15) of the card's address register tied low
//   page-bit:B:V        data RAM page bit B (0 or 1) stuck at V
//   timing-bit:B:V      timing RAM bit B (0-7) of every byte stuck at V
//   status-busy         status bit 0 stuck at 1 (the DSP never seems to let go)
//   dsp-silent          the DSP runs no program: it takes and gives back the RAM but
//                       never finishes a run nor raises data ready
// seed: power-on contents of both RAMs and the water's randomness (default: from the
// slot); release: microseconds from the host's request until the DSP lets go of the data
// RAM (default 3). The entry's water options (temp, sal, flow, ...) are read by
// acoustic/water_settings.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/machine_description.h"

namespace pc::kelpc {

constexpr int kSlots = 8;
constexpr std::uint16_t kBasePort = 0x300;

enum class ProbeKind { kLaboratory, kOcean };

struct StuckBit {
  int bit = -1;  // -1: none
  int level = 0;
  bool active() const { return bit >= 0; }
  std::uint32_t mask() const { return active() ? 1u << bit : 0u; }
  // `value` as the faulty cell or latch holds it.
  std::uint32_t Apply(std::uint32_t value) const {
    return active() ? (level ? value | mask() : value & ~mask()) : value;
  }
};

struct CardSettings {
  int slot = 0;
  ProbeKind probe = ProbeKind::kLaboratory;
  bool absent = false;
  StuckBit data_bit;
  int address_line = -1;  // -1: none
  StuckBit page_bit;
  StuckBit timing_bit;
  bool status_busy = false;
  bool dsp_silent = false;
  std::uint64_t seed = 0;
  Nanos ram_release = 3 * kMicro;

  // A working laboratory card in `slot`, seeded from the slot.
  static CardSettings Working(int slot);
  // Half a timing-RAM slot: 400 ns at 1.25 MHz (laboratory), 800 ns at 625 kHz (ocean).
  Nanos tick_nanos() const { return probe == ProbeKind::kOcean ? 800 : 400; }
};

// Reads one `card` entry; on a bad one sets `error` ("line N: ...") and returns nullopt.
std::optional<CardSettings> ParseCardEntry(const DescriptionEntry& entry, std::string* error);

}  // namespace pc::kelpc
