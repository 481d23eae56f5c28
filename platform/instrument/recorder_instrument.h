// The simulated self-contained instrument with its recorder: the firmware's command
// interpreter and the sending side of its packet transfers, behind one serial line.
//
// Modes and what moves between them:
//
//   asleep      --break--> in break --break ends--> waking (banner after banner-delay)
//               --first byte (wake=byte)--> waking
//   waking      --banner sent--> command
//   command     --"bdir" / "download NAME"--> ready ('c' sent)
//               --"format"--> confirm --"yes"--> formatting --done--> command
//               --"BAUD 0 r"--> command at rate r (until the next break)
//               --"PowerOff"--> asleep
//   ready       --'a'--> transfer (packet 1)   --'b'--> 'c' again
//   transfer    --'a'--> next packet, or command after the last   --'b'--> same packet again
//   ready, transfer --any other byte--> command (the byte starts a command line)
//               --no 'a' or 'b' within ack-timeout--> ready: 'c' again (3 times in all),
//                 transfer: command
//   any mode    --break--> in break (what it was doing is dropped; back at the switch rate)
//
// In command mode every character is echoed (a carriage return as CR LF), a line is
// answered with its reply line, then the prompt "\r\n>". Replies: "Ver" gives
// "JEX  5.30  Kelvane CPU firmware" (family code, version from the sixth character);
// "BAUD 0 r" gives "OK" at the old rate, then the rate changes; "bdir" and "download
// NAME" give "OK" and the ready byte 'c' (an unknown name "ERROR: no deployment NAME");
// "format" asks "Erase all deployments? Type yes to format: " and a "yes" line formats
// with progress dots over format-time; "PowerOff" gives "Powering down" and sleeps;
// "help" lists the commands; anything else "ERROR: unknown command". Backspace erases.
//
// Its characters go out one character time apart at its own rate (on a paced port),
// each at once after what it answers (no turnaround). A character sent at a rate or in
// a format other than the far end's arrives there garbled, with a framing error;
// characters that reach it at another rate are dropped as noise.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/acoustic/random.h"
#include "platform/instrument/instrument_settings.h"
#include "platform/instrument/recorder_card.h"
#include "platform/scheduler.h"
#include "platform/uart/serial_line.h"

namespace pc {
class Machine;
}

namespace pc::instrument {

// The instrument's end of its serial line.
class InstrumentPort {
 public:
  virtual ~InstrumentPort() = default;
  // One character goes out now. `garbled`: sent at a rate or format the far end is not
  // set to, so that it arrives as a framing error.
  virtual void Put(std::uint8_t byte, bool garbled) = 0;
  // The format the far end is set to; nullopt for a line that passes bytes whatever the
  // format (a pseudo-terminal the far end has not set).
  virtual std::optional<LineSettings> far_format() const = 0;
  // True when the instrument spaces its characters itself (a simulated line); false
  // when the line does (a host device).
  virtual bool paced() const { return true; }
};

class RecorderInstrument {
 public:
  enum class Mode { kAsleep, kInBreak, kWaking, kCommand, kConfirmFormat, kFormatting, kReady, kTransfer };

  struct Counters {
    int wakeups = 0;
    int commands = 0;
    int packets_sent = 0;  // every send, first or again
    int packets_resent = 0;
    int acks = 0;          // 'a' heard in a transfer
    int naks = 0;          // 'b' heard in a transfer
    int ready_sent = 0;
    int transfers_completed = 0;
    int transfers_abandoned = 0;
    int noise = 0;         // characters dropped: wrong rate or format
    int formats = 0;
    std::int64_t bytes_sent = 0;
  };

  RecorderInstrument(Machine& machine, InstrumentPort& port, InstrumentSettings settings);
  ~RecorderInstrument();
  RecorderInstrument(const RecorderInstrument&) = delete;
  RecorderInstrument& operator=(const RecorderInstrument&) = delete;

  // A character from the line has arrived completely.
  void Received(std::uint8_t byte);
  // The far end started (on) or ended (off) a break.
  void Break(bool on);

  Mode mode() const { return mode_; }
  long baud() const { return baud_; }
  const InstrumentSettings& settings() const { return settings_; }
  const RecorderCard& card() const { return card_; }
  const Counters& counters() const { return counters_; }
  // The commands it has been given, in order (tests).
  const std::vector<std::string>& command_log() const { return command_log_; }

 private:
  // One entry of the transmitter's queue: a character, or a step taken when the
  // characters before it have gone out.
  struct Pending {
    std::uint8_t byte = 0;
    std::function<void()> step;  // set for a step
    Nanos gap = 0;               // silence before it
  };
  struct Transfer {
    TransferKind kind = TransferKind::kDirectory;
    const RecorderFile* file = nullptr;
    std::vector<std::uint8_t> contents;
    int packet = 0;  // the packet being sent or awaiting its answer, 1..; 0 the ready byte
    int packets = 0;
    int ready_tries = 0;
    std::vector<int> spoiled;  // per packet fault, sends spoiled in this transfer
  };

  // The transmitter.
  void Emit(std::string_view text, Nanos gap_each = 0);
  void EmitByte(std::uint8_t byte, Nanos gap = 0);
  void EmitStep(std::function<void()> step, Nanos gap = 0);
  void DropOutput();
  void Pump();
  bool FormatMatches() const;
  Nanos CharacterTime() const;

  // Command mode.
  void CommandByte(std::uint8_t byte);
  void Echo(std::uint8_t byte);
  void Execute(const std::string& line);
  void Prompt();
  void Banner();
  void Sleep();

  // Transfers.
  void StartTransfer(TransferKind kind, const RecorderFile* file);
  void SendReady();
  void SendPacket(bool again);
  std::vector<std::uint8_t> PacketData(int packet) const;
  void TransferByte(std::uint8_t byte);
  void ArmAckTimer();
  void AckTimedOut();
  void EndTransfer(bool completed);
  bool Spoil(std::size_t fault_index);

  void CancelTimers();

  Machine& machine_;
  InstrumentPort& port_;
  InstrumentSettings settings_;
  RecorderCard card_;
  acoustic::Random random_;

  Mode mode_ = Mode::kAsleep;
  long baud_;
  std::string line_;
  std::optional<Transfer> transfer_;
  Counters counters_;
  std::vector<std::string> command_log_;

  std::deque<Pending> out_;
  bool head_started_ = false;
  Nanos head_at_ = 0;         // when the head of the queue goes out
  Nanos transmitter_free_ = 0;
  Scheduler::EventId pump_event_ = Scheduler::kNoEvent;
  Scheduler::EventId ack_timer_ = Scheduler::kNoEvent;
  bool pumping_ = false;
};

}  // namespace pc::instrument
