// The seam between the simulated KelPc card and the program its DSP runs.
//
// The card is the hardware: registers, data RAM, timing RAM, sequencer, FIFO, DACs. The
// DSP program (DspFirmware) and the probe in the water (ProbeSignal) plug into it:
//
//   - the program starts at the first rise of control bit 0 after a card reset
//     (Start); later rises only hand the data RAM back (RamReturned), and the program
//     goes on; a card reset stops it (Stopped) and cancels its timers;
//   - it reaches the data RAM only while it holds it, through the page register that
//     it shares with the host; anything else is refused and logged on the card;
//   - it learns of each ping end from the sequencer when it asks for ping hooks, and can
//     read the timing RAM pattern, the ping count and the time in half-slot ticks;
//   - it raises data ready and reads the ACS samples that the sequencer's strobes put
//     into the FIFO; the sample values come from the ProbeSignal.
//
// Time on the card is counted in ticks of half a timing-RAM slot (twice RAM_FREQUENCY),
// the unit in which the DSP counts its pings and ensembles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "platform/clock.h"

namespace pc::kelpc {

using Tick = std::int64_t;
constexpr Tick kNever = std::numeric_limits<Tick>::max();

constexpr int kPages = 4;
constexpr int kPageWords = 8192;
constexpr int kTimingRamBytes = 32768;

// Bits of a timing-RAM slot byte as the sequencer acts on them.
constexpr std::uint8_t kSlotBeamMask = 0x03;
constexpr std::uint8_t kSlotTransmit = 0x08;
constexpr std::uint8_t kSlotPhase = 0x10;
constexpr std::uint8_t kSlotStrobe = 0x20;
constexpr std::uint8_t kSlotFirstWindow = 0x40;
constexpr std::uint8_t kSlotEndMark = 0x80;

// One ping as the sequencer ran it: from `start` (a restart, or the start of stepping at
// `first_address`) to the restart at `end`.
struct PingInfo {
  std::int64_t index = 0;  // 1 for the first ping ended since the card's reset
  Tick start = 0;
  Tick end = 0;
  std::uint16_t first_address = 0;
};

// A sample strobe: the slot that carried bit 0x20.
struct Strobe {
  Tick tick = 0;            // the slot's first tick
  std::int64_t ping = 0;    // pings ended before this one since the card's reset
  std::int32_t slot = 0;    // slots since the ping began (0 = its first slot)
  std::uint16_t address = 0;
  std::uint8_t bits = 0;    // the slot byte
};

// One ACS sample as the FIFO holds it: three bytes, read in this order.
struct AcsSample {
  std::uint8_t bytes[3] = {0, 0, 0};
};

// What the card offers the program on its DSP and the probe's signal model.
class DspContext {
 public:
  virtual int slot() const = 0;
  virtual Nanos tick_nanos() const = 0;  // 400 ns (laboratory probe) or 800 ns (ocean)
  virtual Tick NowTick() const = 0;

  // The data RAM, through the page register shared with the host. Every call made while
  // the DSP does not hold the RAM is refused (false / nullopt) and logged; so is a write
  // to word 8191, which holds the page's number for the host.
  virtual bool HoldsRam() const = 0;
  virtual int Page() const = 0;
  virtual bool SelectPage(int page) = 0;
  virtual std::optional<std::uint16_t> ReadWord(std::uint16_t address) = 0;
  virtual bool WriteWord(std::uint16_t address, std::uint16_t value) = 0;

  // Status bit 2; the host clears it through card address 0x3415.
  virtual void SetDataReady() = 0;
  // Takes up to `max` samples from the FIFO; returns how many.
  virtual std::size_t ReadAcs(AcsSample* out, std::size_t max) = 0;

  // The card as the DSP and the receiver see it.
  virtual std::span<const std::uint8_t> TimingRam() const = 0;
  virtual bool IsSlave() const = 0;
  virtual bool SequencerRunning() const = 0;
  virtual std::int64_t PingCount() const = 0;  // pings ended since the card's reset
  virtual Tick NextPingEnd() const = 0;        // kNever when none is due
  virtual bool ReceiverOn() const = 0;
  virtual std::uint8_t RefDac(int i) const = 0;

  // PingEnded calls, one scheduled event per ping; off after every reset. A program
  // that only needs its ensemble ends should count ticks with At() instead: eight
  // cards pinging every few hundred microseconds make many events.
  virtual void SetPingHooks(bool on) = 0;
  // Runs `fn` at tick `when` (at once when it has passed); 0 and nothing scheduled for
  // kNever. Reset cancels it.
  virtual std::uint64_t At(Tick when, std::function<void()> fn) = 0;
  virtual void Cancel(std::uint64_t timer) = 0;

 protected:
  ~DspContext() = default;
};

// The program on the card's DSP.
class DspFirmware {
 public:
  virtual ~DspFirmware() = default;
  // Control bit 0 rose for the first time since a card reset: the program starts. It
  // holds the data RAM from here on until the host asks for it.
  virtual void Start(DspContext& card) = 0;
  // The host cleared control bit 0; the RAM goes over after the card's release delay.
  virtual void RamRequested() {}
  // Control bit 0 rose again: the RAM is the program's once more.
  virtual void RamReturned() {}
  // The card was reset: the program stops. Its timers are already cancelled.
  virtual void Stopped() {}
  // The sequencer restarted the pattern (only while ping hooks are on).
  virtual void PingEnded(const PingInfo& ping) { (void)ping; }
};

// The probe's transducers and the receiver: what the A/D converters deliver at a strobe.
// Called in strobe order, possibly some time after the strobe (the card fills its FIFO
// when someone looks at it), so the value must follow from the strobe and the card alone.
class ProbeSignal {
 public:
  virtual ~ProbeSignal() = default;
  virtual AcsSample Sample(const Strobe& strobe, const DspContext& card) = 0;
};

// The program a card runs until a real one is installed: it does nothing.
class IdleFirmware final : public DspFirmware {
 public:
  void Start(DspContext& card) override { (void)card; }
};

// Still water with the receiver's own noise: amplitude a few counts, cos and sin near
// mid-scale; reproducible from the card's slot and the strobe's time.
class QuietWater final : public ProbeSignal {
 public:
  AcsSample Sample(const Strobe& strobe, const DspContext& card) override;
};

}  // namespace pc::kelpc
