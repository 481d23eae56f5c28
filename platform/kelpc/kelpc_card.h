// The simulated KelPc card: one per slot, at ports 0x300 + 4 * slot.
//
// Ports: +0 address register (16-bit write: selects a card-internal address, no
// auto-increment), +1 control register (byte write) / status register (byte read),
// +2 data register (byte or word at the selected address).
//
// Control: bit 0 set gives the data RAM to the DSP and lets it run; clear asks for the
// RAM, which the DSP lets go of after the release delay. Bit 2 set: slave, clear: master.
// Status: bit 0 while the DSP holds the RAM, bit 2 data ready, bit 4 an ACS sample ready.
//
// Card-internal addresses:
//   0x0000-0x1FFF  data RAM word of the selected page (4 pages of 8192 words)
//   0x3000         ACS FIFO: each byte read takes the next byte, 3 per sample
//   0x3410/0x3411  page bit 0 / bit 1 (bit 0 of the value)
//   0x3412/0x3413  timing mode bit 0 / bit 1; mode 1 runs the sequencer
//   0x3414         trigger latch (bit 0)       0x3415  any write clears data ready
//   0x3417         receiver on/off (bit 0)     0x3420  timing RAM byte at the counter
//   0x3430         timing RAM address counter (15 bits)
//   0x3440-0x3443  reference DACs (8 bits)     0x3450  any write empties the FIFO
//   0x3470-0x3473  output DAC low bytes        0x3480-0x3483  output DAC high 4 bits
//   0x3490         any write: the four output DACs take their loaded values
//   0x34F0         a write with bit 0 set resets the card
// Reset stops the DSP and the sequencer and clears data ready, the FIFO, the trigger,
// the receiver and the control register (the RAM is the host's); both RAMs, the DACs,
// the page and the timing address counter stay. Power-on contents of both RAMs are
// pseudo-random from the card's seed.
//
// The sequencer runs while the timing mode is 1 and the trigger is set: one slot per
// RAM cycle (2 ticks) through the timing RAM from the address counter. A master
// restarts at address 0 half a slot after a slot with the end mark (0x80) ends, so a
// pattern of n slots marked at n - 1 and n pings every 2n + 1 ticks. A slave ignores
// end marks and restarts whenever the sync line's master does (the lowest-slot master
// whose sequencer runs); without one its counter just wraps. Every restart ends a ping.
// A trigger released while running lets the ping in progress end, then the sequencer
// stops at address 0 (a trigger pulse gives one ping). Timing modes 0, 2 and 3 stop it
// at once, the counter holding its place. Each slot with the strobe bit (0x20) puts one
// sample from the probe's signal into the FIFO (2048 samples; later ones are lost).
//
// Nothing here runs per slot: the sequencer's place, ping count and strobes are computed
// from the elapsed time when someone looks, and the only events scheduled are the ping
// ends that the DSP program asked for and its own timers.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "platform/kelpc/card_settings.h"
#include "platform/kelpc/dsp_firmware.h"
#include "platform/kelpc/stretch.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"

namespace pc {
class Machine;
}

namespace pc::kelpc {

class KelPcRack;

// Card-internal addresses.
namespace reg {
constexpr std::uint16_t kDataRamEnd = 0x2000;
constexpr std::uint16_t kAcsFifo = 0x3000;
constexpr std::uint16_t kPageBit0 = 0x3410;
constexpr std::uint16_t kPageBit1 = 0x3411;
constexpr std::uint16_t kTimingMode0 = 0x3412;
constexpr std::uint16_t kTimingMode1 = 0x3413;
constexpr std::uint16_t kTrigger = 0x3414;
constexpr std::uint16_t kDataReadyClear = 0x3415;
constexpr std::uint16_t kReceiver = 0x3417;
constexpr std::uint16_t kTimingData = 0x3420;
constexpr std::uint16_t kTimingAddress = 0x3430;
constexpr std::uint16_t kRefDac = 0x3440;
constexpr std::uint16_t kFifoReset = 0x3450;
constexpr std::uint16_t kOutDacLow = 0x3470;
constexpr std::uint16_t kOutDacHigh = 0x3480;
constexpr std::uint16_t kOutDacLoad = 0x3490;
constexpr std::uint16_t kCardReset = 0x34F0;
}  // namespace reg

constexpr std::uint8_t kCtlDspRun = 0x01;
constexpr std::uint8_t kCtlSlave = 0x04;
constexpr std::uint8_t kStaDspHoldsRam = 0x01;
constexpr std::uint8_t kStaDataReady = 0x04;
constexpr std::uint8_t kStaAcsReady = 0x10;
constexpr std::size_t kFifoSamples = 2048;

// An access that the card refused or did not decode, kept for tests.
enum class ViolationKind {
  kHostWhileDspHoldsRam,  // data RAM word or page register while the DSP has the RAM
  kDspWithoutRam,         // the DSP reached for the RAM or page without holding it
  kDspPageNumberWord,     // the DSP wrote word 8191, which is the host's
  kNoSuchRegister,        // a card-internal address that nothing decodes
};
struct Violation {
  Nanos time = 0;
  ViolationKind kind{};
  std::uint16_t address = 0;
  bool write = false;
};

class KelPcCard final : public PortDevice, public DspContext {
 public:
  KelPcCard(Machine& machine, KelPcRack& rack, const CardSettings& settings);
  ~KelPcCard() override;
  KelPcCard(const KelPcCard&) = delete;
  KelPcCard& operator=(const KelPcCard&) = delete;

  // The claim of ports 0x300 + 4 * slot .. + 3; false when another device has them.
  bool claimed() const { return claim_.ok(); }

  std::uint8_t Read8(std::uint16_t port) override;
  void Write8(std::uint16_t port, std::uint8_t value) override;
  std::uint16_t Read16(std::uint16_t port) override;
  void Write16(std::uint16_t port, std::uint16_t value) override;

  // The program on the DSP (IdleFirmware until replaced) and the probe's signal
  // (QuietWater until replaced). Replacing the firmware resets the card.
  void InstallFirmware(std::unique_ptr<DspFirmware> firmware);
  void ConnectProbe(std::unique_ptr<ProbeSignal> probe);
  DspFirmware& firmware() { return *firmware_; }

  // Inspection, for tests: what the hardware holds, bypassing ownership and faults.
  const CardSettings& settings() const { return settings_; }
  std::uint16_t DataWord(int page, std::uint16_t address) const;
  std::uint8_t TimingByte(std::uint16_t address) const;
  std::uint16_t OutDacLoaded(int i) const { return out_loaded_[i & 3]; }
  std::uint16_t OutDacOutput(int i) const { return out_output_[i & 3]; }
  std::uint8_t ControlByte() const { return control_; }
  int PageRegister() const { return page_; }
  int TimingMode() const { return mode_; }
  bool TriggerSet() const { return trigger_; }
  bool DataReady() const { return data_ready_; }
  bool DspStarted() const { return dsp_started_; }
  std::uint16_t SequencerAddress() const;
  std::size_t AcsSamplesQueued();
  bool AcsOverflowed() const { return acs_overflow_; }
  int ResetCount() const { return resets_; }
  const std::vector<Violation>& violations() const { return violations_; }
  void ClearViolations() { violations_.clear(); }

  // DspContext (also for tests).
  int slot() const override { return settings_.slot; }
  Nanos tick_nanos() const override { return tick_ns_; }
  Tick NowTick() const override;
  bool HoldsRam() const override;
  int Page() const override { return EffectivePage(); }
  bool SelectPage(int page) override;
  std::optional<std::uint16_t> ReadWord(std::uint16_t address) override;
  bool WriteWord(std::uint16_t address, std::uint16_t value) override;
  void SetDataReady() override { data_ready_ = true; }
  std::size_t ReadAcs(AcsSample* out, std::size_t max) override;
  std::span<const std::uint8_t> TimingRam() const override { return timing_; }
  bool IsSlave() const override { return (control_ & kCtlSlave) != 0; }
  bool SequencerRunning() const override;
  std::int64_t PingCount() const override;
  Tick NextPingEnd() const override;
  bool ReceiverOn() const override { return receiver_; }
  std::uint8_t RefDac(int i) const override { return ref_dac_[i & 3]; }
  void SetPingHooks(bool on) override;
  std::uint64_t At(Tick when, std::function<void()> fn) override;
  void Cancel(std::uint64_t timer) override;

 private:
  friend class KelPcRack;

  // Host side.
  void WriteData(std::uint16_t value);
  std::uint16_t ReadData(bool word);
  void WriteControl(std::uint8_t value);
  std::uint8_t ReadStatus();
  void Reset();
  void Log(ViolationKind kind, std::uint16_t address, bool write);
  bool HostLocked() const { return HoldsRam(); }
  int EffectivePage() const { return static_cast<int>(settings_.page_bit.Apply(page_)) & 3; }
  void StoreTiming(std::uint16_t address, std::uint8_t value);

  // Sequencer: Settle brings the lazy state (ping count, FIFO) up to the present.
  void Settle();
  void Materialize(Tick upto);
  void FifoCatchUp(Tick now_tick);
  bool WalkPiece(Tick piece_start, std::uint16_t piece_address, Tick from, Tick to,
                 std::int64_t ping);
  void RebuildPatternIndex() const;
  int FirstMarkFrom(std::uint16_t address) const;  // -1: none
  std::int64_t StrobesIn(std::uint16_t first, std::int64_t count) const;
  void StartRun();
  void StopNow();
  void Rebase(bool carry_restart);
  Stretch BuildStretch(Tick t, std::uint16_t a) const;
  void ApplyStop();
  void RunChanged();
  void ScheduleHook();
  void OnHook(Tick restart);
  PingInfo PingEndingAt(Tick restart) const;
  const Stretch& stretch() const { return stretch_; }
  bool RunningAt(Tick t) const { return stretch_.running && t < stretch_.stop; }
  Tick CeilTick(Nanos t) const { return (t + tick_ns_ - 1) / tick_ns_; }

  Machine& machine_;
  KelPcRack& rack_;
  CardSettings settings_;
  Nanos tick_ns_;
  PortClaim claim_;
  std::unique_ptr<DspFirmware> firmware_;
  std::unique_ptr<ProbeSignal> probe_;

  // Registers and memories.
  std::uint16_t address_ = 0;
  std::uint8_t control_ = 0;
  int page_ = 0;
  int mode_ = 0;
  bool trigger_ = false;
  bool receiver_ = false;
  bool data_ready_ = false;
  std::uint8_t ref_dac_[4] = {};
  std::uint16_t out_loaded_[4] = {};
  std::uint16_t out_output_[4] = {};
  std::vector<std::uint16_t> ram_;    // kPages * kPageWords
  std::vector<std::uint8_t> timing_;  // kTimingRamBytes

  // The DSP and its hold on the RAM.
  bool dsp_started_ = false;
  bool dsp_holds_ = false;
  Nanos release_at_ = 0;  // while dsp_holds_: the RAM goes to the host at this time
  bool hooks_on_ = false;
  Scheduler::EventId hook_event_ = Scheduler::kNoEvent;
  Tick hook_cursor_ = 0;  // restarts up to here have been reported
  Tick hook_due_ = kNever;  // the restart whose ping end the DSP is to be told of next
  std::set<std::uint64_t> timers_;

  // Sequencer.
  Stretch stretch_;
  std::uint16_t idle_address_ = 0;  // the counter while the sequencer stands
  bool stop_pending_ = false;               // trigger released while running
  std::int64_t pings_ = 0;          // pings ended since reset, up to acc_tick_
  Tick acc_tick_ = 0;
  std::int64_t stretch_pings_ = 0;  // pings ended before the stretch began
  Tick stretch_ping_start_ = 0;     // the ping in progress when the stretch began
  std::uint16_t stretch_ping_address_ = 0;

  // Pattern index, rebuilt after the timing RAM changed.
  mutable bool index_dirty_ = true;
  mutable int dirty_lo_ = 0;                  // addresses [lo, hi) changed since the rebuild
  mutable int dirty_hi_ = kTimingRamBytes;
  mutable std::vector<std::uint16_t> marks_;
  mutable std::vector<std::uint16_t> strobes_;

  // ACS FIFO.
  std::deque<std::uint8_t> fifo_;
  Tick acs_cursor_ = 0;  // strobes of slots starting before this tick are done
  bool acs_overflow_ = false;

  std::vector<Violation> violations_;
  int resets_ = 0;
};

}  // namespace pc::kelpc
