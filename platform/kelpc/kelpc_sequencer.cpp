// The KelPc card's timing sequencer, computed lazily (see kelpc_card.h and stretch.h).
//
// The state between two changes is one Stretch. Every change (start, stop, trigger
// release, a new end mark, a new master) first settles the card (counts the pings and
// fills the FIFO up to now under the old stretch), then builds the next stretch from
// the slot in progress, so the slot phase carries over.
#include <algorithm>

#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/kelpc_card.h"
#include "platform/machine.h"

namespace pc::kelpc {

namespace {
constexpr std::uint16_t kAddressMask = kTimingRamBytes - 1;
}  // namespace

// Only the addresses stored since the last rebuild are scanned again (the whole RAM once,
// at power-on): a pattern load touches a few thousand bytes, and under a real clock this
// runs while the pings go on.
void KelPcCard::RebuildPatternIndex() const {
  if (!index_dirty_) return;
  const auto lo = static_cast<std::uint16_t>(dirty_lo_);
  const int hi = dirty_hi_;
  auto rescan = [&](std::vector<std::uint16_t>& index, std::uint8_t bit) {
    const auto first = std::lower_bound(index.begin(), index.end(), lo);
    const auto last = std::lower_bound(first, index.end(), hi);
    std::vector<std::uint16_t> found;
    for (int a = lo; a < hi; ++a)
      if (timing_[static_cast<std::size_t>(a)] & bit) found.push_back(static_cast<std::uint16_t>(a));
    const auto at = index.erase(first, last);
    index.insert(at, found.begin(), found.end());
  };
  rescan(marks_, kSlotEndMark);
  rescan(strobes_, kSlotStrobe);
  dirty_lo_ = kTimingRamBytes;
  dirty_hi_ = 0;
  index_dirty_ = false;
}

int KelPcCard::FirstMarkFrom(std::uint16_t address) const {
  RebuildPatternIndex();
  if (marks_.empty()) return -1;
  auto it = std::lower_bound(marks_.begin(), marks_.end(), address);
  return it == marks_.end() ? marks_.front() : *it;
}

std::int64_t KelPcCard::StrobesIn(std::uint16_t first, std::int64_t count) const {
  RebuildPatternIndex();
  const std::int64_t last = std::min<std::int64_t>(first + count, kTimingRamBytes);
  auto lo = std::lower_bound(strobes_.begin(), strobes_.end(), first);
  auto hi = std::lower_bound(strobes_.begin(), strobes_.end(), last);
  return hi - lo;
}

std::uint16_t KelPcCard::SequencerAddress() const {
  const Tick now = NowTick();
  if (!RunningAt(now)) return stretch_.running ? 0 : idle_address_;  // past a stop: 0
  if (now < stretch_.t0) return stretch_.a0;
  Tick slot_start = 0;
  std::uint16_t address = 0;
  stretch_.SlotAt(now, slot_start, address);
  return address;
}

bool KelPcCard::SequencerRunning() const { return RunningAt(NowTick()); }

std::int64_t KelPcCard::PingCount() const {
  if (!stretch_.running) return pings_;
  return pings_ + stretch_.RestartsIn(acc_tick_, std::min(NowTick(), stretch_.stop));
}

Tick KelPcCard::NextPingEnd() const {
  const Tick now = NowTick();
  return RunningAt(now) ? stretch_.NextRestartAfter(now) : kNever;
}

// ---------------------------------------------------------------------------------
// Bringing the lazy state up to date.

// The DSP takes each ping's samples out of the FIFO at the ping's end. Its program runs
// only when the host reaches a service point, so while it has a ping end still to take
// the FIFO is filled no further than that ping: a host held up for many pings (a busy PC
// on the real clock) costs the DSP no sample and the FIFO does not overflow.
void KelPcCard::Settle() {
  if (stretch_.running) RebuildPatternIndex();  // the slow part first, before the time is taken
  const Tick now = NowTick();
  FifoCatchUp(std::min(now, hook_due_ - 1));
  Materialize(now);
}

void KelPcCard::Materialize(Tick upto) {
  if (!stretch_.running) return;
  const Tick limit = std::min(upto, stretch_.stop);
  if (limit > acc_tick_) {
    pings_ += stretch_.RestartsIn(acc_tick_, limit);
    acc_tick_ = limit;
  }
  if (upto >= stretch_.stop) {
    stretch_.running = false;
    idle_address_ = 0;
  }
}

void KelPcCard::FifoCatchUp(Tick now_tick) {
  if (!stretch_.running) return;
  const Tick end = std::min(now_tick + 1, stretch_.stop);
  Tick from = std::max(acs_cursor_, stretch_.t0);
  if (from >= end) return;
  RebuildPatternIndex();
  if (strobes_.empty()) {
    acs_cursor_ = end;
    return;
  }
  const std::int64_t ping_slots = (stretch_.period + 1) / 2;
  const bool empty_pings =
      stretch_.HasRestarts() && StrobesIn(0, std::min<std::int64_t>(ping_slots, kTimingRamBytes)) == 0;
  while (from < end) {
    const Tick r = stretch_.LastRestartAtOrBefore(from);
    const Tick piece_start = r == kNever ? stretch_.t0 : r;
    const std::uint16_t piece_address = r == kNever ? stretch_.a0 : 0;
    const std::int64_t ping = stretch_pings_ + (r == kNever ? 0 : stretch_.RestartsIn(stretch_.t0, r));
    const Tick piece_end = std::min(stretch_.NextRestartAfter(from), end);
    if (!WalkPiece(piece_start, piece_address, from, piece_end, ping)) {
      acs_overflow_ = true;
      break;
    }
    from = piece_end;
    if (empty_pings && from < end) {
      // Whole pings from address 0 without a strobe: go straight to the last one.
      const Tick last = stretch_.LastRestartAtOrBefore(end - 1);
      if (last != kNever && last > from) from = last;
    }
  }
  acs_cursor_ = end;
}

bool KelPcCard::WalkPiece(Tick piece_start, std::uint16_t piece_address, Tick from, Tick to,
                          std::int64_t ping) {
  // Slots k of the piece start at piece_start + 2k; take those starting in [from, to).
  std::int64_t k = (from - piece_start + 1) / 2;
  const std::int64_t k_end = (to - piece_start + 1) / 2;
  while (k < k_end) {
    const auto address = static_cast<std::uint16_t>((piece_address + k) & kAddressMask);
    const std::int64_t chunk = std::min<std::int64_t>(k_end - k, kTimingRamBytes - address);
    auto it = std::lower_bound(strobes_.begin(), strobes_.end(), address);
    for (; it != strobes_.end() && *it < address + chunk; ++it) {
      if (fifo_.size() + 3 > kFifoSamples * 3) return false;
      const std::int64_t slot = k + (*it - address);
      Strobe s;
      s.tick = piece_start + 2 * slot;
      s.ping = ping;
      s.slot = static_cast<std::int32_t>(std::min<std::int64_t>(slot, INT32_MAX));
      s.address = *it;
      s.bits = timing_[*it];
      const AcsSample sample = probe_->Sample(s, *this);
      fifo_.insert(fifo_.end(), std::begin(sample.bytes), std::end(sample.bytes));
    }
    k += chunk;
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Changes of the run.

Stretch KelPcCard::BuildStretch(Tick t, std::uint16_t a) const {
  Stretch s;
  s.running = true;
  s.t0 = t;
  s.a0 = a;
  if (!IsSlave()) {
    const int mark = FirstMarkFrom(a);
    if (mark >= 0) {
      // The marked slot ends, half a slot passes, and the pattern restarts at 0.
      const std::int64_t dist = (mark - a) & kAddressMask;
      s.first_restart = t + 2 * (dist + 1) + 1;
      s.period = 2 * (FirstMarkFrom(0) + 1) + 1;
    }
  } else if (const KelPcCard* master = rack_.SyncMaster(*this); master != nullptr) {
    const Stretch& m = master->stretch();
    if (m.HasRestarts()) {
      s.first_restart = m.NextRestartAfter(t);
      s.period = m.period;
      s.last_restart = m.LastAllowed();
    }
  }
  return s;
}

void KelPcCard::StartRun() {
  const Tick t0 = CeilTick(machine_.clock().Now());
  stretch_pings_ = pings_;
  stretch_ping_start_ = t0;
  stretch_ping_address_ = idle_address_;
  acc_tick_ = t0;
  acs_cursor_ = std::max(acs_cursor_, t0);
  stretch_ = BuildStretch(t0, idle_address_);
  stop_pending_ = !trigger_;
  ApplyStop();
}

// Under a real clock time moves on between a caller's Settle and a change of the run:
// the FIFO and the ping count are brought up to the very tick at which the stretch ends,
// so no strobe of the old stretch is skipped.
void KelPcCard::StopNow() {
  const Tick now = NowTick();
  FifoCatchUp(now);
  Materialize(now);
  idle_address_ = SequencerAddress();
  stretch_.running = false;
}

void KelPcCard::ApplyStop() {
  stretch_.stop = kNever;
  if (stop_pending_) stretch_.stop = stretch_.NextRestartAfter(NowTick());
}

void KelPcCard::Rebase(bool carry_restart) {
  const Tick now = NowTick();
  FifoCatchUp(now);
  Materialize(now);
  Tick slot_start = stretch_.t0;
  std::uint16_t address = stretch_.a0;
  if (now >= stretch_.t0) stretch_.SlotAt(now, slot_start, address);
  const Tick pending = stretch_.NextRestartAfter(now);
  if (const Tick r = stretch_.LastRestartAtOrBefore(now); r != kNever) {
    stretch_ping_start_ = r;
    stretch_ping_address_ = 0;
  }
  stretch_pings_ = pings_;
  Stretch next = BuildStretch(slot_start, address);
  // In the half slot after an end mark the restart is already on its way.
  if (carry_restart && !IsSlave() && pending != kNever && pending <= slot_start + 1 &&
      next.HasRestarts())
    next.first_restart = pending;
  stretch_ = next;
  ApplyStop();
}

void KelPcCard::RunChanged() {
  ScheduleHook();
  rack_.Resync(*this);
}

// ---------------------------------------------------------------------------------
// Ping hooks.

PingInfo KelPcCard::PingEndingAt(Tick restart) const {
  PingInfo p;
  p.index = stretch_pings_ + stretch_.RestartsIn(stretch_.t0, restart);
  p.end = restart;
  const Tick previous = stretch_.LastRestartAtOrBefore(restart - 1);
  if (previous != kNever) {
    p.start = previous;
    p.first_address = 0;
  } else {
    p.start = stretch_ping_start_;
    p.first_address = stretch_ping_address_;
  }
  return p;
}

void KelPcCard::ScheduleHook() {
  machine_.scheduler().Cancel(hook_event_);
  hook_event_ = Scheduler::kNoEvent;
  hook_due_ = kNever;
  if (!hooks_on_ || !stretch_.running) return;
  const Tick r = stretch_.NextRestartAfter(hook_cursor_);
  if (r == kNever) return;
  hook_due_ = r;
  hook_event_ = machine_.scheduler().At(r * tick_ns_, [this, r] { OnHook(r); });
}

void KelPcCard::OnHook(Tick restart) {
  hook_event_ = Scheduler::kNoEvent;
  const PingInfo ping = PingEndingAt(restart);
  hook_cursor_ = restart;
  Settle();
  firmware_->PingEnded(ping);
  ScheduleHook();
}

}  // namespace pc::kelpc
