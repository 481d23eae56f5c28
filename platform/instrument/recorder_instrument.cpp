/*
 * Plays the instrument's side of a serial line as a state machine driven by received bytes, breaks
 * and scheduler timers. Output passes through one queue of bytes and steps; Pump sends it at the
 * line's pace, and a step, such as a change of mode, runs only once what was queued ahead of it
 * has gone. CommandByte gathers a line for Execute, which answers it or starts a transfer;
 * TransferByte then moves through the packets on the PC's 'a' and 'b' while a timer watches for
 * silence. transfer_ must be set whenever the mode is kReady or kTransfer.
 */
#include "platform/instrument/recorder_instrument.h"

#include <algorithm>
#include <cctype>

#include "platform/instrument/instrument_packets.h"
#include "platform/machine.h"

namespace pc::instrument {

namespace {

constexpr std::size_t kMaxLine = 100;
// Counts each 'c' sent in a transfer, the first one included.
constexpr int kReadyTries = 3;
constexpr int kFormatDots = 20;
constexpr Nanos kPromptAfterSwitch = 20 * kMilli;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    if (j > i) w.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

}  // namespace

// The later members are built from settings_, not from the parameter, which has been moved from by
// then. settings_ must therefore be declared ahead of card_, random_ and baud_ in the class.
RecorderInstrument::RecorderInstrument(Machine& machine, InstrumentPort& port, InstrumentSettings settings)
    : machine_(machine),
      port_(port),
      settings_(std::move(settings)),
      card_(settings_),
      random_(settings_.seed ^ 0xFA17ull),
      baud_(settings_.baud) {}

// The scheduled callbacks hold `this`, so none may be left pending when the object goes.
RecorderInstrument::~RecorderInstrument() { CancelTimers(); }

// --- the transmitter

void RecorderInstrument::EmitByte(std::uint8_t byte, Nanos gap) {
  out_.push_back(Pending{byte, nullptr, gap});
  Pump();
}

void RecorderInstrument::Emit(std::string_view text, Nanos gap_each) {
  for (char c : text) out_.push_back(Pending{static_cast<std::uint8_t>(c), nullptr, gap_each});
  Pump();
}

// Queues an action in line with the bytes. On a paced port it runs when the byte before it has had
// its full character time, plus `gap`.
void RecorderInstrument::EmitStep(std::function<void()> step, Nanos gap) {
  out_.push_back(Pending{0, std::move(step), gap});
  Pump();
}

// Queued steps are dropped along with the bytes, so a mode change or timer start waiting among
// them never happens; the caller must set the state itself. transmitter_free_ is kept, because a
// byte already handed over still occupies the line.
void RecorderInstrument::DropOutput() {
  out_.clear();
  head_started_ = false;
  machine_.scheduler().Cancel(pump_event_);
  pump_event_ = Scheduler::kNoEvent;
}

bool RecorderInstrument::FormatMatches() const {
  const std::optional<LineSettings> far = port_.far_format();
  // A port that cannot tell the far end's format counts as matching.
  if (!far) return true;
  return far->baud() == baud_ && far->data_bits == 8 && far->parity == Parity::kNone;
}

Nanos RecorderInstrument::CharacterTime() const {
  LineSettings own;
  own.divisor = static_cast<unsigned>(115200 / baud_);
  return own.CharacterTime();
}

void RecorderInstrument::Pump() {
  if (pumping_) return;  // a step emitting more: the running pump takes it
  pumping_ = true;
  // Clearing the old event first keeps at most one pump scheduled, whether this call came from
  // that event or from new output.
  machine_.scheduler().Cancel(pump_event_);
  pump_event_ = Scheduler::kNoEvent;
  const Nanos now = machine_.Now();
  while (!out_.empty()) {
    if (!head_started_) {
      // The due time is fixed once, when an entry reaches the head. Later calls to Pump find
      // head_started_ set and do not begin the gap again.
      head_at_ = std::max(now, transmitter_free_) + out_.front().gap;
      head_started_ = true;
    }
    if (head_at_ > now) {
      pump_event_ = machine_.scheduler().At(head_at_, [this] { Pump(); });
      break;
    }
    // The entry leaves the queue before it is used, because its step may add output or call
    // DropOutput.
    Pending p = std::move(out_.front());
    out_.pop_front();
    head_started_ = false;
    if (p.step) {
      p.step();
      continue;
    }
    // The format is compared afresh for each byte, so a change of rate takes effect in the middle
    // of the queue. On a mismatch the far end gets a random byte, marked as garbled.
    const bool garbled = !FormatMatches();
    port_.Put(garbled ? static_cast<std::uint8_t>(random_.Next()) : p.byte, garbled);
    ++counters_.bytes_sent;
    // Counting from the due time and not from `now` keeps a late callback from stretching the
    // line's pace. An unpaced port adds nothing, so entries without a gap all leave in one pass.
    transmitter_free_ = head_at_ + (port_.paced() ? CharacterTime() : 0);
  }
  pumping_ = false;
}

// --- line events

void RecorderInstrument::Received(std::uint8_t byte) {
  const bool wakes_on_byte = settings_.wake == WakeOn::kFirstByte && !settings_.never_wakes;
  if (mode_ == Mode::kAsleep) {
    if (wakes_on_byte) {
      // Leaving kAsleep at once keeps a second byte from starting a second banner. The format is
      // not checked before this point, so a byte at any rate wakes it.
      mode_ = Mode::kWaking;
      Banner();
    }
    return;  // the byte that wakes it is lost
  }
  if (!FormatMatches()) {
    ++counters_.noise;
    return;
  }
  switch (mode_) {
    case Mode::kCommand:
    case Mode::kConfirmFormat:
      CommandByte(byte);
      return;
    case Mode::kReady:
    case Mode::kTransfer:
      TransferByte(byte);
      return;
    default:
      return;  // in a break, waking or formatting it does not listen
  }
}

// A break works in every mode and starts afresh at the switch rate, whatever rate a BAUD command
// had set. Its start stops all activity; only its end brings the banner. A break that comes while
// the dots of a format are still going out drops the erasing step too, so the files remain.
void RecorderInstrument::Break(bool on) {
  if (settings_.never_wakes) return;
  if (on) {
    if (transfer_) ++counters_.transfers_abandoned;
    transfer_.reset();
    DropOutput();
    CancelTimers();
    line_.clear();
    baud_ = settings_.baud;
    mode_ = Mode::kInBreak;
  } else if (mode_ == Mode::kInBreak) {
    mode_ = Mode::kWaking;
    Banner();
  }
}

void RecorderInstrument::Banner() {
  ++counters_.wakeups;
  std::string text = "\r\n\r\nKelvane self-contained instrument, CPU firmware " + settings_.system + " " +
                     settings_.version + "\r\nRecorder " + settings_.serial + ": " +
                     std::to_string(card_.files().size()) + " deployments\r\nSwitch rate " +
                     std::to_string(settings_.baud) + " baud\r\n";
  if (!settings_.no_prompt) text += '>';
  // Only the first character carries the banner delay; the others queue up behind it. It is not
  // pumped here, as the Emit that follows does that.
  out_.push_back(Pending{static_cast<std::uint8_t>(text[0]), nullptr, settings_.banner_delay});
  Emit(std::string_view(text).substr(1));
  // Until the last character is out the mode stays kWaking, in which received bytes are ignored.
  EmitStep([this] { mode_ = Mode::kCommand; });
}

void RecorderInstrument::Sleep() {
  mode_ = Mode::kAsleep;
  baud_ = settings_.baud;
  line_.clear();
}

// --- command mode

void RecorderInstrument::Echo(std::uint8_t byte) { EmitByte(byte, settings_.slow_echo); }

void RecorderInstrument::Prompt() { Emit("\r\n>"); }

void RecorderInstrument::CommandByte(std::uint8_t byte) {
  if (byte == '\r') {
    // The echo is queued before Execute runs, so it comes ahead of the command's answer.
    Echo('\r');
    Echo('\n');
    const std::string line = std::move(line_);
    // A moved-from string has no specified value, so it is emptied explicitly before the next line
    // is gathered.
    line_.clear();
    Execute(line);
  } else if (byte == 8 || byte == 127) {
    // On an empty line nothing is echoed, or the PC's screen would lose the prompt. Otherwise the
    // three characters step back, blank the character and step back again.
    if (!line_.empty()) {
      line_.pop_back();
      Echo(8);
      Echo(' ');
      Echo(8);
    }
  } else if (byte >= 0x20 && line_.size() < kMaxLine) {
    // Characters beyond kMaxLine are dropped without an echo.
    line_ += static_cast<char>(byte);
    Echo(byte);
  }
  // Line feeds and other control characters are not part of a command.
}

void RecorderInstrument::Execute(const std::string& line) {
  command_log_.push_back(line);
  ++counters_.commands;
  if (mode_ == Mode::kConfirmFormat) {
    // Anything but "yes", in any case and with spaces around it, cancels, an empty line included.
    if (Lower(Trim(line)) != "yes") {
      Emit("Format cancelled\r\n");
      mode_ = Mode::kCommand;
      Prompt();
      return;
    }
    mode_ = Mode::kFormatting;
    Emit("Formatting recorder");
    // The format time is spread over the gaps before the dots: 3000 ms gives 20 gaps of 150 ms.
    // The files are erased only after the last dot.
    for (int i = 0; i < kFormatDots; ++i) EmitByte('.', settings_.format_time / kFormatDots);
    EmitStep([this] {
      card_.Format();
      ++counters_.formats;
    });
    Emit("\r\nRecorder formatted: 0 deployments\r\n");
    EmitStep([this] { mode_ = Mode::kCommand; });
    Prompt();
    return;
  }

  const std::vector<std::string> words = Words(line);
  if (words.empty()) {
    Prompt();
    return;
  }
  const std::string command = Lower(words[0]);
  if (command == "ver") {
    Emit(settings_.system + "  " + settings_.version + "  Kelvane CPU firmware\r\n");
    Prompt();
  } else if (command == "baud") {
    long rate = 0;
    // `rate` stays 0 for malformed input, and IsInstrumentBaud refuses 0. Six digits are enough
    // for 115200 and always fit a long.
    if (words.size() == 3 && words[1] == "0" && words[2].size() <= 6 &&
        std::all_of(words[2].begin(), words[2].end(), [](char c) { return c >= '0' && c <= '9'; }))
      rate = std::atol(words[2].c_str());
    if (settings_.refuse_baud || !IsInstrumentBaud(rate)) {
      Emit("ERROR: BAUD 0 <rate>, rate 1200 to 115200\r\n");
      Prompt();
      return;
    }
    Emit("OK\r\n");
    // As a step, the switch waits until "OK" has gone out at the old rate. The prompt follows 20
    // ms later at the new one, which gives the PC time to change over.
    EmitStep([this, rate] { baud_ = rate; });
    out_.push_back(Pending{'\r', nullptr, kPromptAfterSwitch});
    Emit("\n>");
  } else if (command == "bdir" && words.size() == 1) {
    Emit("OK\r\n");
    StartTransfer(TransferKind::kDirectory, nullptr);
  } else if (command == "download") {
    // The name is cut from the line itself and not from `words`, so that spaces inside it survive:
    // "download A  B" asks for "A  B".
    const std::string_view name = Trim(std::string_view(line).substr(line.find(words[0]) + words[0].size()));
    const RecorderFile* file = name.empty() ? nullptr : card_.Find(name);
    if (file == nullptr) {
      Emit("ERROR: no deployment " + std::string(name) + "\r\n");
      Prompt();
      return;
    }
    Emit("OK\r\n");
    StartTransfer(TransferKind::kDownload, file);
  } else if (command == "format" && words.size() == 1) {
    Emit("Erase all deployments? Type yes to format: ");
    // The mode changes at once and no prompt is sent; the next line is taken as the answer.
    mode_ = Mode::kConfirmFormat;
  } else if (command == "poweroff" && words.size() == 1) {
    Emit("Powering down\r\n");
    EmitStep([this] { Sleep(); });
  } else if (command == "help" || command == "?") {
    Emit("Commands: Ver, BAUD 0 <rate>, bdir, download <name>, format, PowerOff\r\n");
    Prompt();
  } else {
    Emit("ERROR: unknown command\r\n");
    Prompt();
  }
}

// --- transfers

void RecorderInstrument::StartTransfer(TransferKind kind, const RecorderFile* file) {
  Transfer t;
  t.kind = kind;
  // Points into the card's list, so the list must not change during a transfer. Format runs only
  // in kFormatting, when there is none.
  t.file = file;
  if (kind == TransferKind::kDownload) {
    t.contents = card_.Contents(*file);
    // Rounds up to whole packets. An empty file has no data packet, only its descriptor and the
    // end.
    const auto data_packets = static_cast<int>((t.contents.size() + kMaxDataPacket - 1) / kMaxDataPacket);
    t.packets = 1 + data_packets + 1;  // descriptor, data, end
  } else {
    // With 4 files there are 7 packets: 1 is the configuration, 2 to 5 the entries, 6 the empty
    // end packet and 7 the used blocks. PacketData must keep to the same order.
    t.packets = 1 + static_cast<int>(card_.files().size()) + 2;  // configuration, entries, end, blocks
  }
  t.spoiled.assign(settings_.packet_faults.size(), 0);
  transfer_ = std::move(t);
  mode_ = Mode::kReady;
  SendReady();
}

void RecorderInstrument::SendReady() {
  ++transfer_->ready_tries;
  ++counters_.ready_sent;
  EmitByte('c');
  // The wait for an answer starts when the 'c' has left, not when it is queued.
  EmitStep([this] { ArmAckTimer(); });
}

std::vector<std::uint8_t> RecorderInstrument::PacketData(int packet) const {
  const Transfer& t = *transfer_;
  if (t.kind == TransferKind::kDownload) {
    if (packet == 1) return EncodeFileEntry(*t.file);
    if (packet == t.packets) return {};
    const std::size_t from = static_cast<std::size_t>(packet - 2) * kMaxDataPacket;
    const std::size_t to = std::min(from + kMaxDataPacket, t.contents.size());
    return std::vector<std::uint8_t>(t.contents.begin() + static_cast<std::ptrdiff_t>(from),
                                     t.contents.begin() + static_cast<std::ptrdiff_t>(to));
  }
  const auto files = static_cast<int>(card_.files().size());
  if (packet == 1) return EncodeCardConfig(card_);
  if (packet <= files + 1) return EncodeFileEntry(card_.files()[static_cast<std::size_t>(packet - 2)]);
  if (packet == files + 2) return {};
  return EncodeUsedBlocks(card_.UsedBlocks());
}

// Uses up one of the fault's sends in this transfer and returns false when none is left. Callers
// must test the packet number first, or other packets would use them up.
bool RecorderInstrument::Spoil(std::size_t i) {
  if (transfer_->spoiled[i] >= settings_.packet_faults[i].sends) return false;
  ++transfer_->spoiled[i];
  return true;
}

void RecorderInstrument::SendPacket(bool again) {
  Transfer& t = *transfer_;
  // Framed anew for each send, so damage done to an earlier send does not carry over into a
  // resend.
  std::vector<std::uint8_t> bytes = FramePacket(PacketData(t.packet));
  std::vector<Nanos> gaps(bytes.size(), 0);
  if (settings_.FaultsApplyTo(t.kind)) {
    for (std::size_t i = 0; i < settings_.packet_faults.size(); ++i) {
      const PacketFault& f = settings_.packet_faults[i];
      if (f.kind == PacketFault::Kind::kLostAck) continue;
      // A numbered fault strikes its packet on the first `sends` sends. One with a rate draws a
      // new random number for each packet sent, resends included.
      const bool hit = f.packet > 0 ? f.packet == t.packet && Spoil(i)
                                    : acoustic::UnitFromBits(random_.Next()) < f.rate;
      if (!hit) continue;
      // A byte behind the length field: data or checksum.
      const std::size_t at = 2 + static_cast<std::size_t>(random_.Next() % (bytes.size() - 2));
      const auto at_offset = static_cast<std::ptrdiff_t>(at);
      switch (f.kind) {
        case PacketFault::Kind::kCorrupt:
          // The mask is 1 to 255 and never 0, so the byte is sure to change.
          bytes[at] ^= static_cast<std::uint8_t>(1 + random_.Next() % 255);
          break;
        case PacketFault::Kind::kDrop:
          bytes.erase(bytes.begin() + at_offset);
          // `gaps` runs parallel to `bytes`, so an entry must be removed or added in both.
          gaps.erase(gaps.begin() + at_offset);
          break;
        case PacketFault::Kind::kDuplicate:
          bytes.insert(bytes.begin() + at_offset, bytes[at]);
          gaps.insert(gaps.begin() + at_offset, 0);
          break;
        case PacketFault::Kind::kDelay:
          gaps[at] += f.delay;
          break;
        case PacketFault::Kind::kLength:
          // Low byte first: a length of 300 is sent as 44, then 1. The data sent stays as long as
          // it was.
          bytes[0] = static_cast<std::uint8_t>(f.length);
          bytes[1] = static_cast<std::uint8_t>(f.length >> 8);
          break;
        case PacketFault::Kind::kLostAck:
          break;
      }
    }
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) out_.push_back(Pending{bytes[i], nullptr, gaps[i]});
  ++counters_.packets_sent;
  if (again) ++counters_.packets_resent;
  EmitStep([this] { ArmAckTimer(); });
}

void RecorderInstrument::TransferByte(std::uint8_t byte) {
  Transfer& t = *transfer_;
  if (byte == 'a') {
    if (mode_ == Mode::kReady) {
      machine_.scheduler().Cancel(ack_timer_);
      // Also drops an ArmAckTimer step that has not yet run, which would otherwise start a timer
      // for output that is over.
      DropOutput();
      mode_ = Mode::kTransfer;
      t.packet = 1;
      SendPacket(false);
      return;
    }
    if (settings_.FaultsApplyTo(t.kind)) {
      for (std::size_t i = 0; i < settings_.packet_faults.size(); ++i) {
        const PacketFault& f = settings_.packet_faults[i];
        // Returns before the timer is cancelled, so the wait goes on as if nothing had come. The
        // PC must send 'a' again, or 'b' to have the packet repeated.
        if (f.kind == PacketFault::Kind::kLostAck && f.packet == t.packet && Spoil(i)) return;  // not heard
      }
    }
    ++counters_.acks;
    machine_.scheduler().Cancel(ack_timer_);
    DropOutput();
    if (t.packet >= t.packets) {
      EndTransfer(true);
      return;
    }
    ++t.packet;
    SendPacket(false);
    return;
  }
  if (byte == 'b') {
    machine_.scheduler().Cancel(ack_timer_);
    DropOutput();
    if (mode_ == Mode::kReady) {
      // Asks again with another 'c', which counts towards kReadyTries.
      SendReady();
      return;
    }
    ++counters_.naks;
    SendPacket(true);
    return;
  }
  // Anything else: the PC has left the transfer and begins a command.
  EndTransfer(false);
  // The mode is kCommand by now, so this byte is not lost but becomes the start of the next line.
  CommandByte(byte);
}

void RecorderInstrument::ArmAckTimer() {
  machine_.scheduler().Cancel(ack_timer_);
  ack_timer_ = machine_.scheduler().At(machine_.Now() + settings_.ack_timeout, [this] { AckTimedOut(); });
}

void RecorderInstrument::AckTimedOut() {
  ack_timer_ = Scheduler::kNoEvent;
  if (!transfer_) return;
  // Only the ready byte is repeated on silence. At the default of 15000 ms, three unanswered tries
  // end the transfer after about 45 seconds; silence after a packet ends it at the first time-out.
  if (mode_ == Mode::kReady && transfer_->ready_tries < kReadyTries) {
    SendReady();
    return;
  }
  EndTransfer(false);
  // Must follow EndTransfer, whose DropOutput would remove the prompt.
  Prompt();
}

void RecorderInstrument::EndTransfer(bool completed) {
  machine_.scheduler().Cancel(ack_timer_);
  ack_timer_ = Scheduler::kNoEvent;
  transfer_.reset();
  mode_ = Mode::kCommand;
  if (completed) {
    ++counters_.transfers_completed;
    Prompt();
  } else {
    ++counters_.transfers_abandoned;
    // What is left of a packet must not run into the command that follows. A completed transfer
    // has nothing left, as TransferByte emptied the queue on the last 'a'.
    DropOutput();
  }
}

void RecorderInstrument::CancelTimers() {
  machine_.scheduler().Cancel(pump_event_);
  machine_.scheduler().Cancel(ack_timer_);
  pump_event_ = ack_timer_ = Scheduler::kNoEvent;
}

}  // namespace pc::instrument
