/*
 * Emulates one card from both sides: port accesses by the host, and RAM, sample and timer calls by
 * the DSP firmware. The host sets an address and then uses the data port, which passes the access
 * to data RAM, the sample FIFO, a DAC or a sequencer register. Both sides share one RAM and one
 * page register, and the DSP-run control bit governs whose turn it is. Changes that affect
 * sampling call Settle first, so that strobes already past are handled under the old settings.
 */
#include "platform/kelpc/kelpc_card.h"

#include <algorithm>

#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"

namespace pc::kelpc {

namespace {

// Works as a mask only while the timing RAM size is a power of two.
constexpr std::uint16_t kAddressMask = kTimingRamBytes - 1;
constexpr std::uint16_t kPageNumberWord = kPageWords - 1;
// As a release time it means that the host has not asked for the RAM back.
constexpr Nanos kNeverNanos = std::numeric_limits<Nanos>::max();

// Advances the caller's state, so repeated calls give a sequence, and the same seed gives the same
// sequence again.
std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

// Noise that depends on the strobe's tick and the slot alone, so it is repeatable however late the
// samples are fetched. Amplitude runs from 4 to 8, or is 0 with the receiver off; cos and sin run
// from 125 to 131.
AcsSample QuietWater::Sample(const Strobe& strobe, const DspContext& card) {
  std::uint64_t state = static_cast<std::uint64_t>(strobe.tick) * 8 +
                        static_cast<std::uint64_t>(card.slot());
  const std::uint64_t h = SplitMix(state);
  AcsSample s;
  s.bytes[0] = card.ReceiverOn() ? static_cast<std::uint8_t>(4 + h % 5) : 0;
  s.bytes[1] = static_cast<std::uint8_t>(125 + (h >> 8) % 7);
  s.bytes[2] = static_cast<std::uint8_t>(125 + (h >> 16) % 7);
  return s;
}

KelPcCard::KelPcCard(Machine& machine, KelPcRack& rack, const CardSettings& settings)
    : machine_(machine),
      rack_(rack),
      settings_(settings),
      tick_ns_(settings.tick_nanos()),
      firmware_(std::make_unique<IdleFirmware>()),
      probe_(std::make_unique<QuietWater>()),
      ram_(static_cast<std::size_t>(kPages) * kPageWords),
      timing_(kTimingRamBytes) {
  // Both RAMs start with seeded noise instead of zeros, so a program that relies on cleared memory
  // shows it. The values pass through the same bit settings as later writes.
  std::uint64_t state = settings_.seed;
  for (auto& w : ram_)
    w = static_cast<std::uint16_t>(settings_.data_bit.Apply(SplitMix(state) & 0xFFFF));
  for (auto& b : timing_)
    b = static_cast<std::uint8_t>(settings_.timing_bit.Apply(SplitMix(state) & 0xFF));
  RebuildPatternIndex();  // the power-on contents, once
  // Each slot takes four ports: slot 2 begins 8 above the base. The bus and the rack learn of the
  // card last, when its memory and pattern index are ready.
  claim_ = machine_.bus().Claim(static_cast<std::uint16_t>(kBasePort + 4 * settings_.slot), 4, *this);
  rack_.Attach(*this);
}

KelPcCard::~KelPcCard() {
  rack_.Detach(*this);
  // Scheduled callbacks hold a pointer to this card and must not outlive it.
  machine_.scheduler().Cancel(hook_event_);
  for (std::uint64_t t : timers_) machine_.scheduler().Cancel(t);
}

// ---------------------------------------------------------------------------------
// Ports.

std::uint8_t KelPcCard::Read8(std::uint16_t port) {
  switch (port & 3) {
    case 1: return ReadStatus();
    case 2: return static_cast<std::uint8_t>(ReadData(false) & 0xFF);
    default: return 0xFF;  // the address register is write-only
  }
}

void KelPcCard::Write8(std::uint16_t port, std::uint8_t value) {
  switch (port & 3) {
    case 0: {
      // A byte write replaces the low half only: 0x1234 followed by 0x56 gives 0x1256. The high
      // half comes from 16-bit writes.
      const std::uint16_t a = static_cast<std::uint16_t>((address_ & 0xFF00) | value);
      address_ = static_cast<std::uint16_t>(a & ~(settings_.address_line >= 0 ? 1u << settings_.address_line : 0u));
      break;
    }
    case 1: WriteControl(value); break;
    case 2: WriteData(value); break;
    default: break;
  }
}

std::uint16_t KelPcCard::Read16(std::uint16_t port) {
  switch (port & 3) {
    case 1: return static_cast<std::uint16_t>(0xFF00 | ReadStatus());  // the byte register
    case 2: return ReadData(true);
    default: return 0xFFFF;
  }
}

void KelPcCard::Write16(std::uint16_t port, std::uint16_t value) {
  switch (port & 3) {
    case 0:
      address_ = static_cast<std::uint16_t>(
          value & ~(settings_.address_line >= 0 ? 1u << settings_.address_line : 0u));
      break;
    case 1: WriteControl(static_cast<std::uint8_t>(value & 0xFF)); break;  // a byte register
    case 2: WriteData(value); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------
// Registers.

void KelPcCard::Log(ViolationKind kind, std::uint16_t address, bool write) {
  violations_.push_back(Violation{machine_.clock().Now(), kind, address, write});
}

std::uint8_t KelPcCard::ReadStatus() {
  std::uint8_t s = 0;
  if (HoldsRam() || settings_.status_busy) s |= kStaDspHoldsRam;
  if (data_ready_) s |= kStaDataReady;
  // A sample is three bytes. Settle is skipped when a whole one is already queued, which keeps
  // status polling cheap.
  if (fifo_.size() < 3) Settle();
  if (fifo_.size() >= 3) s |= kStaAcsReady;
  return s;
}

void KelPcCard::WriteControl(std::uint8_t value) {
  const std::uint8_t old = control_;
  if ((old ^ value) & kCtlSlave) {
    // Time up to now is settled in the old role, before control_ takes the new one.
    Settle();
    control_ = value;
    if (RunningAt(NowTick())) Rebase(true);
    RunChanged();
  }
  control_ = value;
  const bool rise = (value & kCtlDspRun) && !(old & kCtlDspRun);
  const bool fall = !(value & kCtlDspRun) && (old & kCtlDspRun);
  // A rising run bit gives the DSP the RAM at once and cancels a release still under way. The
  // first rise starts the program; later ones tell it that the RAM is back.
  if (rise) {
    dsp_holds_ = true;
    release_at_ = kNeverNanos;
    if (!dsp_started_) {
      dsp_started_ = true;
      firmware_->Start(*this);
    } else {
      firmware_->RamReturned();
    }
  } else if (fall && dsp_holds_ && release_at_ == kNeverNanos) {
    // The DSP keeps the RAM for ram_release longer, and the firmware is told at the start of that
    // time so that it can finish its writes. With a fall at 1000 and a release time of 200,
    // HoldsRam turns false at 1200. dsp_holds_ itself stays set.
    release_at_ = machine_.clock().Now() + settings_.ram_release;
    firmware_->RamRequested();
  }
}

std::uint16_t KelPcCard::ReadData(bool word) {
  (void)word;
  const std::uint16_t a = address_;
  if (a < reg::kDataRamEnd) {
    // A read while the DSP has the RAM is logged and yields all ones, not the stored word.
    if (HostLocked()) {
      Log(ViolationKind::kHostWhileDspHoldsRam, a, false);
      return 0xFFFF;
    }
    return ram_[static_cast<std::size_t>(EffectivePage()) * kPageWords + a];
  }
  if (a == reg::kAcsFifo) {
    // Each read removes one byte, whatever the access width, so a sample takes three reads. An
    // empty FIFO reads as 0xFFFF and is not logged.
    Settle();
    if (fifo_.empty()) return 0xFFFF;
    const std::uint8_t b = fifo_.front();
    fifo_.pop_front();
    return static_cast<std::uint16_t>(0xFF00 | b);
  }
  if (a == reg::kTimingData) return static_cast<std::uint16_t>(0xFF00 | timing_[SequencerAddress()]);
  Log(ViolationKind::kNoSuchRegister, a, false);
  return 0xFFFF;
}

void KelPcCard::WriteData(std::uint16_t value) {
  const std::uint16_t a = address_;
  const bool bit0 = (value & 1) != 0;
  if (a < reg::kDataRamEnd) {
    if (HostLocked()) {
      Log(ViolationKind::kHostWhileDspHoldsRam, a, true);
      return;
    }
    ram_[static_cast<std::size_t>(EffectivePage()) * kPageWords + a] =
        static_cast<std::uint16_t>(settings_.data_bit.Apply(value));
    return;
  }
  if (a >= reg::kRefDac && a < reg::kRefDac + 4) {
    Settle();
    ref_dac_[a - reg::kRefDac] = static_cast<std::uint8_t>(value & 0xFF);
    return;
  }
  if (a >= reg::kOutDacLow && a < reg::kOutDacLow + 4) {
    // The 12-bit value arrives in two parts: low byte 0x34 and high part 0x2 make 0x234. Nothing
    // reaches the outputs until kOutDacLoad copies all four values together.
    std::uint16_t& d = out_loaded_[a - reg::kOutDacLow];
    d = static_cast<std::uint16_t>((d & 0x0F00) | (value & 0xFF));
    return;
  }
  if (a >= reg::kOutDacHigh && a < reg::kOutDacHigh + 4) {
    std::uint16_t& d = out_loaded_[a - reg::kOutDacHigh];
    d = static_cast<std::uint16_t>((d & 0x00FF) | ((value & 0x0F) << 8));
    return;
  }
  switch (a) {
    case reg::kPageBit0:
    case reg::kPageBit1: {
      // The page register is shared, so a host change now would redirect the DSP's own accesses.
      if (HostLocked()) {
        Log(ViolationKind::kHostWhileDspHoldsRam, a, true);
        return;
      }
      const int bit = a == reg::kPageBit0 ? 1 : 2;
      page_ = bit0 ? page_ | bit : page_ & ~bit;
      return;
    }
    case reg::kTimingMode0:
    case reg::kTimingMode1: {
      Settle();
      // Mode bits are written one at a time, and each step takes effect by itself. The sequencer
      // runs only in mode 1 with the trigger set: leaving mode 1 stops it at once, and entering it
      // with the trigger already set starts it.
      const int bit = a == reg::kTimingMode0 ? 1 : 2;
      mode_ = bit0 ? mode_ | bit : mode_ & ~bit;
      const bool running = RunningAt(NowTick());
      if (mode_ != 1 && running) {
        StopNow();
        RunChanged();
      } else if (mode_ == 1 && !running && trigger_) {
        StartRun();
        RunChanged();
      }
      return;
    }
    case reg::kTrigger: {
      Settle();
      const bool running = RunningAt(NowTick());
      if (bit0) {
        trigger_ = true;
        // Setting the trigger again before a pending stop has happened withdraws the stop, and the
        // run goes on without a restart.
        if (running && stop_pending_) {
          stop_pending_ = false;
          ApplyStop();
          RunChanged();
        } else if (!running && mode_ == 1) {
          StartRun();
          RunChanged();
        }
      } else {
        trigger_ = false;
        // Unlike a mode change, clearing the trigger does not stop the run on the spot but leaves
        // the stop pending.
        if (running && !stop_pending_) {
          stop_pending_ = true;
          ApplyStop();
          RunChanged();
        }
      }
      return;
    }
    case reg::kDataReadyClear: data_ready_ = false; return;
    case reg::kReceiver:
      Settle();
      receiver_ = bit0;
      return;
    case reg::kTimingData:
      StoreTiming(SequencerAddress(), static_cast<std::uint8_t>(value & 0xFF));
      return;
    case reg::kTimingAddress: {
      Settle();
      const auto counter = static_cast<std::uint16_t>(value & kAddressMask);
      // A running sequencer is restarted from the new address; an idle one keeps it for its next
      // start.
      if (RunningAt(NowTick())) {
        StopNow();
        idle_address_ = counter;
        StartRun();
        RunChanged();
      } else {
        idle_address_ = counter;
      }
      return;
    }
    case reg::kFifoReset:
      Settle();
      fifo_.clear();
      // Sampling resumes with the next tick, so strobes up to and including the present one do not
      // refill the emptied FIFO.
      acs_cursor_ = NowTick() + 1;
      acs_overflow_ = false;
      return;
    case reg::kOutDacLoad: std::copy(std::begin(out_loaded_), std::end(out_loaded_), out_output_); return;
    case reg::kCardReset:
      if (bit0) Reset();
      return;
    default: Log(ViolationKind::kNoSuchRegister, a, true); return;
  }
}

void KelPcCard::StoreTiming(std::uint16_t address, std::uint8_t value) {
  const auto stored = static_cast<std::uint8_t>(settings_.timing_bit.Apply(value));
  const std::uint8_t changed = static_cast<std::uint8_t>(timing_[address] ^ stored);
  if (changed == 0) return;
  // Only the strobe and end-mark bits affect timing; a change in other bits is stored without
  // touching the index or the run.
  const bool acts = (changed & (kSlotStrobe | kSlotEndMark)) != 0;
  const bool running = RunningAt(NowTick());
  if (acts && running) Settle();  // strobes so far were those of the old pattern
  timing_[address] = stored;
  if (!acts) return;
  index_dirty_ = true;
  // The changed range is half-open and grows to cover all edits: changes at 10 and 20 give 10 to
  // 21.
  dirty_lo_ = std::min<int>(dirty_lo_, address);
  dirty_hi_ = std::max<int>(dirty_hi_, address + 1);
  // A moved end mark changes the length of the cycle, so a running master must be rebased; a slave
  // does not follow its own end marks.
  if (running && (changed & kSlotEndMark) && !IsSlave()) {
    Rebase(true);
    RunChanged();
  }
}

// Returns sequencer, FIFO, control and DSP to rest but leaves both RAMs, the page, the address and
// the DAC values as they are.
void KelPcCard::Reset() {
  Settle();
  if (RunningAt(NowTick())) StopNow();
  stretch_ = Stretch{};
  stop_pending_ = false;
  mode_ = 0;
  trigger_ = false;
  receiver_ = false;
  data_ready_ = false;
  fifo_.clear();
  acs_overflow_ = false;
  acs_cursor_ = 0;
  control_ = 0;
  dsp_holds_ = false;
  // Remembered because the flag is cleared before the firmware is told. Stopped() runs only after
  // the hooks and timers are gone.
  const bool was_started = dsp_started_;
  dsp_started_ = false;
  hooks_on_ = false;
  machine_.scheduler().Cancel(hook_event_);
  hook_event_ = Scheduler::kNoEvent;
  hook_due_ = kNever;
  for (std::uint64_t t : timers_) machine_.scheduler().Cancel(t);
  timers_.clear();
  pings_ = 0;
  acc_tick_ = 0;
  ++resets_;
  if (was_started) firmware_->Stopped();
  rack_.Resync(*this);
}

void KelPcCard::InstallFirmware(std::unique_ptr<DspFirmware> firmware) {
  // The old program is stopped while its object still exists. The new one does not start here but
  // at the next rise of the run bit. A null pointer installs IdleFirmware.
  if (dsp_started_) {
    hooks_on_ = false;
    machine_.scheduler().Cancel(hook_event_);
    hook_event_ = Scheduler::kNoEvent;
    hook_due_ = kNever;
    for (std::uint64_t t : timers_) machine_.scheduler().Cancel(t);
    timers_.clear();
    firmware_->Stopped();
    dsp_started_ = false;
  }
  firmware_ = firmware ? std::move(firmware) : std::make_unique<IdleFirmware>();
}

void KelPcCard::ConnectProbe(std::unique_ptr<ProbeSignal> probe) {
  // Samples already due still come from the old probe.
  Settle();
  probe_ = probe ? std::move(probe) : std::make_unique<QuietWater>();
}

// ---------------------------------------------------------------------------------
// Inspection and the DSP's side.

std::uint16_t KelPcCard::DataWord(int page, std::uint16_t address) const {
  // Page and address wrap into range, and ownership is not checked, so inspection works at any
  // time and logs nothing.
  return ram_[static_cast<std::size_t>(page & 3) * kPageWords + (address & (kPageWords - 1))];
}

std::uint8_t KelPcCard::TimingByte(std::uint16_t address) const { return timing_[address & kAddressMask]; }

std::size_t KelPcCard::AcsSamplesQueued() {
  Settle();
  // Counts whole samples: 7 queued bytes make 2.
  return fifo_.size() / 3;
}

Tick KelPcCard::NowTick() const { return machine_.clock().Now() / tick_ns_; }

bool KelPcCard::HoldsRam() const { return dsp_holds_ && machine_.clock().Now() < release_at_; }

bool KelPcCard::SelectPage(int page) {
  if (!HoldsRam()) {
    Log(ViolationKind::kDspWithoutRam, reg::kPageBit0, true);
    return false;
  }
  page_ = page & 3;
  return true;
}

std::optional<std::uint16_t> KelPcCard::ReadWord(std::uint16_t address) {
  address &= kPageWords - 1;
  if (!HoldsRam()) {
    Log(ViolationKind::kDspWithoutRam, address, false);
    return std::nullopt;
  }
  return ram_[static_cast<std::size_t>(EffectivePage()) * kPageWords + address];
}

bool KelPcCard::WriteWord(std::uint16_t address, std::uint16_t value) {
  address &= kPageWords - 1;
  if (!HoldsRam()) {
    Log(ViolationKind::kDspWithoutRam, address, true);
    return false;
  }
  // The last word of each page is refused to the DSP even when it holds the RAM.
  if (address == kPageNumberWord) {
    Log(ViolationKind::kDspPageNumberWord, address, true);
    return false;
  }
  ram_[static_cast<std::size_t>(EffectivePage()) * kPageWords + address] =
      static_cast<std::uint16_t>(settings_.data_bit.Apply(value));
  return true;
}

std::size_t KelPcCard::ReadAcs(AcsSample* out, std::size_t max) {
  Settle();
  std::size_t n = 0;
  // Takes whole samples only; one or two bytes left over stay queued.
  while (n < max && fifo_.size() >= 3) {
    for (auto& b : out[n].bytes) {
      b = fifo_.front();
      fifo_.pop_front();
    }
    ++n;
  }
  return n;
}

void KelPcCard::SetPingHooks(bool on) {
  // The cursor is set only when hooks go from off to on, so enabling them twice does not skip
  // pings.
  if (on && !hooks_on_) hook_cursor_ = NowTick();
  hooks_on_ = on;
  ScheduleHook();
}

std::uint64_t KelPcCard::At(Tick when, std::function<void()> fn) {
  // Checked before the multiplication below, which would overflow for kNever. The returned 0
  // stands for no timer.
  if (when >= kNeverNanos / tick_ns_) return 0;  // never comes: nothing to schedule
  // A time already past runs as soon as possible instead of being dropped.
  const Nanos t = std::max(when * tick_ns_, machine_.clock().Now());
  // The callback needs its own id, which is known only after scheduling, so both share it through
  // a pointer. It leaves timers_ before fn runs, so fn may set new timers or cancel this one
  // without harm.
  auto id = std::make_shared<Scheduler::EventId>(Scheduler::kNoEvent);
  *id = machine_.scheduler().At(t, [this, id, fn = std::move(fn)] {
    timers_.erase(*id);
    fn();
  });
  timers_.insert(*id);
  return *id;
}

void KelPcCard::Cancel(std::uint64_t timer) {
  // An id that has fired, was cancelled before or is 0 is not in the set, and the call does
  // nothing.
  if (timers_.erase(timer) != 0) machine_.scheduler().Cancel(timer);
}

}  // namespace pc::kelpc
