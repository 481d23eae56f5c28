// The simulated DAS08 analog-input board: an 8-channel multiplexer in front of a 12-bit
// converter, behind 16 I/O ports at its base (0x320 by default).
//
//   base + 0  read:  result bits 0-3 in bits 4-7 (bits 0-3 read 0)
//   base + 1  read:  result bits 4-11          write: any value starts a conversion
//   base + 2  read:  status: bit 7 busy, bit 3 interrupt enable, bits 0-2 channel
//             write: control: bits 0-2 channel, bit 3 interrupt enable
//   base + 3 .. base + 15: counters and digital I/O, not modelled (read 0xFF)
//
// Timing is machine time. A conversion samples the multiplexer's output when it starts
// and is busy for kConversionTime; a start while busy is ignored. After a channel
// switch the multiplexer's output settles from where it was toward the new channel with
// time constant kSettlingTau, so conversions right after a switch read a value pulled
// toward the previous channel: a full-scale step is a few counts off 13 us after the
// switch and within half a count after 17 us.
//
// Interrupt: a scan request (TriggerScan: the master card's end of ensemble, or the
// optional pacer) raises the board's IRQ line while the interrupt is enabled; requests
// while it is disabled are lost. Disabling the interrupt (a control write with bit 3
// clear) withdraws the request and lowers the line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/das08/das08_signal.h"
#include "platform/machine.h"

namespace pc {

struct Das08Config {
  std::uint16_t port = 0x320;
  int irq = 7;          // the board's IRQ jumper, 2 to 7
  double pacer_hz = 0;  // free-running scan requests; 0: none
  std::array<Das08Signal, 8> channels = {
      Das08Signal::Ground(), Das08Signal::Ground(), Das08Signal::Ground(), Das08Signal::Ground(),
      Das08Signal::Ground(), Das08Signal::Ground(), Das08Signal::Ground(), Das08Signal::Ground()};
};

// Reads a `das08` entry of the machine description (see docs/architecture.md); on an
// unknown option or a bad value sets `error` and returns nothing.
std::optional<Das08Config> ParseDas08Entry(const DescriptionEntry& entry, std::string* error);

class Das08Board final : public PortDevice {
 public:
  static constexpr std::uint16_t kPortCount = 16;
  static constexpr Nanos kConversionTime = 5 * kMicro;
  static constexpr Nanos kSettlingTau = 1850;  // ns

  // Claims the ports on `m`'s bus and starts the pacer; check ok().
  Das08Board(Machine& m, const Das08Config& config);
  ~Das08Board() override;
  Das08Board(const Das08Board&) = delete;
  Das08Board& operator=(const Das08Board&) = delete;

  // False when the ports were already claimed by another device.
  bool ok() const { return claim_.ok(); }

  // The trigger input: asks for one scan. True when it raised the IRQ line; false when
  // it was lost (interrupt disabled) or merged with a request still pending.
  bool TriggerScan();

  void SetSignal(int channel, Das08Signal signal);
  // Free-running scan requests at `hz` (0 stops them), the first one a period from now.
  void SetPacer(double hz);

  bool interrupt_enabled() const { return inte_; }
  int selected_channel() const { return channel_; }
  int irq() const { return irq_; }
  std::uint64_t conversions() const { return conversions_; }
  std::uint64_t requests_raised() const { return requests_raised_; }
  std::uint64_t requests_lost() const { return requests_lost_; }

  std::uint8_t Read8(std::uint16_t port) override;
  void Write8(std::uint16_t port, std::uint8_t value) override;

 private:
  double MuxOutput(Nanos t, double target) const;
  void SelectChannel(int channel);
  void StartConversion();
  int Result() const;
  void SchedulePacer();

  Machine& m_;
  std::uint16_t base_;
  int irq_;
  std::array<Das08Signal, 8> signals_;
  PortClaim claim_;

  int channel_ = 0;
  bool inte_ = false;
  bool request_ = false;  // the line is raised

  Nanos switched_at_;         // when the multiplexer last changed channel
  double switched_from_ = 0;  // its output then (volts)

  Nanos busy_until_ = 0;
  int result_ = 0;      // the last finished conversion
  int converting_ = 0;  // the one in progress

  Nanos pacer_period_ = 0;
  Nanos pacer_next_ = 0;
  Scheduler::EventId pacer_event_ = Scheduler::kNoEvent;

  std::uint64_t conversions_ = 0;
  std::uint64_t requests_raised_ = 0;
  std::uint64_t requests_lost_ = 0;
};

// The board installed on `m`, or nullptr (no `das08` entry).
Das08Board* FindDas08(Machine& m);

// The master card's end-of-ensemble output, wired to the board's trigger input: one scan
// request when a board is installed, nothing otherwise.
void TriggerAnalogScan(Machine& m);

// Installs the board of the description's `das08` entry, if there is one. A bad entry
// or a second one prints the reason and ends the program with 1.
void InstallDas08Board(Machine& m);

}  // namespace pc
