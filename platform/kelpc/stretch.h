// One stretch of a KelPc sequencer's stepping: from one change (a start, a mode or
// pattern change, a new master on the sync line) to the next. Within a stretch the
// sequencer's place follows from the time alone, so the card computes it when someone
// looks instead of stepping slot by slot.
//
// A slot lasts 2 ticks. The stretch starts with the slot at `a0` at tick `t0` and steps
// one address per slot (wrapping at 32768). At each restart the pattern begins again at
// address 0; restarts come at first_restart + k * period, none after last_restart or
// after stop. At `stop` the stepping ends (the address is 0 then).
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/kelpc/dsp_firmware.h"

namespace pc::kelpc {

struct Stretch {
  bool running = false;
  Tick t0 = 0;
  std::uint16_t a0 = 0;
  Tick first_restart = kNever;
  Tick period = 0;
  Tick last_restart = kNever;
  Tick stop = kNever;

  bool HasRestarts() const { return first_restart != kNever && period > 0; }
  Tick LastAllowed() const { return std::min(last_restart, stop); }

  // The number of restarts at or before `t`.
  std::int64_t RestartsUpTo(Tick t) const {
    if (!HasRestarts() || t < first_restart) return 0;
    const Tick last = LastAllowed();
    if (last < first_restart) return 0;
    const std::int64_t k_last = (last - first_restart) / period;
    return std::min<std::int64_t>((t - first_restart) / period, k_last) + 1;
  }
  // Restarts r with from < r <= to.
  std::int64_t RestartsIn(Tick from, Tick to) const {
    return to <= from ? 0 : RestartsUpTo(to) - RestartsUpTo(from);
  }
  // The first restart after `t`, or kNever.
  Tick NextRestartAfter(Tick t) const {
    if (!HasRestarts()) return kNever;
    const std::int64_t k = t < first_restart ? 0 : (t - first_restart) / period + 1;
    const Tick last = LastAllowed();
    if (last < first_restart || k > (last - first_restart) / period) return kNever;
    return first_restart + k * period;
  }
  // The last restart at or before `t`, or kNever.
  Tick LastRestartAtOrBefore(Tick t) const {
    const std::int64_t n = RestartsUpTo(t);
    return n == 0 ? kNever : first_restart + (n - 1) * period;
  }
  // The slot in progress at tick t (t0 <= t): its first tick and its address.
  void SlotAt(Tick t, Tick& slot_start, std::uint16_t& address) const {
    const Tick r = LastRestartAtOrBefore(t);
    const Tick from = r == kNever ? t0 : r;
    const std::int64_t k = (t - from) / 2;
    slot_start = from + 2 * k;
    const std::int64_t base = r == kNever ? a0 : 0;
    address = static_cast<std::uint16_t>((base + k) & (kTimingRamBytes - 1));
  }
};

}  // namespace pc::kelpc
