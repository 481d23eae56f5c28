// The line side of a UART: what sits at the far end of the cable. A Uart8250 holds one
// SerialLine and talks to it through this narrow interface only: the format, a byte
// leaving, bytes arriving with their error flags, a break, the modem lines.
//
// Back-ends: UnconnectedLine (below), TtyLine (a host serial device), PtyLine (a
// pseudo-terminal that another program attaches to) and PeerLine (a simulated device in
// this process). Host back-ends never block and report every failed system call on
// stderr, naming the port; a failure is never passed off as success.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace pc {

enum class Parity { kNone, kOdd, kEven, kMark, kSpace };

// The character format the UART's divisor latch and line control register select.
struct LineSettings {
  unsigned divisor = 12;  // of the 1.8432 MHz / 16 = 115200 Hz bit clock; 0 acts as 65536
  int data_bits = 8;      // 5 to 8
  Parity parity = Parity::kNone;
  int stop_bits = 1;      // 1 or 2; 2 with 5 data bits is one and a half

  unsigned effective_divisor() const { return divisor == 0 ? 65536u : divisor; }
  // Bits per second, 115200 / divisor, rounded down.
  long baud() const { return 115200L / static_cast<long>(effective_divisor()); }
  // Time one character takes on the line: start bit, data bits, parity bit, stop bits.
  Nanos CharacterTime() const;
  // "9600 8N1" style, for messages.
  std::string Describe() const;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// A character that has arrived from the line.
struct LineByte {
  std::uint8_t value = 0;
  bool parity_error = false;
  bool framing_error = false;
  bool is_break = false;  // the line was held at space for a whole character or longer
};

struct ModemControl {  // the UART's outputs
  bool dtr = false;
  bool rts = false;
  friend bool operator==(const ModemControl&, const ModemControl&) = default;
};

struct ModemStatus {  // the UART's inputs
  bool cts = false;
  bool dsr = false;
  bool ri = false;
  bool dcd = false;
  friend bool operator==(const ModemStatus&, const ModemStatus&) = default;
};

// What a line tells its UART of its own accord (lines that are not polled).
class LineSink {
 public:
  virtual ~LineSink() = default;
  // Input has become waiting: the UART takes it with Receive, one character time apart.
  virtual void InputArrived() = 0;
  // The modem inputs changed; the UART reads them with modem_status().
  virtual void ModemStatusChanged() = 0;
};

class SerialLine {
 public:
  // `label` names the port in messages, e.g. "COM1".
  explicit SerialLine(std::string label) : label_(std::move(label)) {}
  virtual ~SerialLine() = default;
  SerialLine(const SerialLine&) = delete;
  SerialLine& operator=(const SerialLine&) = delete;

  const std::string& label() const { return label_; }
  // What the far end is, for messages: "unconnected", "pty /dev/pts/3", ...
  virtual std::string Describe() const = 0;

  // The UART's format changed (also called once when the UART takes the line).
  virtual void Configure(const LineSettings& settings) = 0;
  // A character has left the UART's shift register: its last stop bit is on the line.
  virtual void Transmit(std::uint8_t byte) = 0;
  // The UART starts or ends holding the line at space (line control bit 6).
  virtual void SetBreak(bool on) = 0;
  virtual void SetModemControl(ModemControl lines) = 0;
  virtual ModemStatus modem_status() = 0;

  // The next character that has arrived, if any. Never blocks.
  virtual std::optional<LineByte> Receive() = 0;
  // True while Receive has more to give (lines that call InputArrived).
  virtual bool InputWaiting() const { return false; }
  // How often the UART has to ask Receive when nothing is known to be waiting; 0 for
  // lines that call InputArrived themselves.
  virtual Nanos poll_interval() const { return 0; }

  void set_sink(LineSink* sink) { sink_ = sink; }

  // Failures reported so far (a repeat of the same failing call counts once until the
  // call succeeds again) and the text of the last one.
  int failure_count() const { return failure_count_; }
  const std::string& last_failure() const { return last_failure_; }

 protected:
  // Reports that `call` failed with `error` (an errno value), unless the same call is
  // already known to be failing with it. Printed on stderr as "COM1: <what>: <call>: <reason>".
  void ReportCallFailed(const std::string& call, int error);
  // Reports a failure that is not a system call's.
  void ReportFailure(const std::string& text);
  // The call worked: a later failure of it is reported again.
  void CallSucceeded(const std::string& call) { failing_.erase(call); }

  LineSink* sink_ = nullptr;

 private:
  std::string label_;
  std::map<std::string, int> failing_;  // call -> errno
  int failure_count_ = 0;
  std::string last_failure_;
};

// Nothing is connected: nothing arrives, transmitted bytes go nowhere, the modem inputs
// are all off.
class UnconnectedLine final : public SerialLine {
 public:
  using SerialLine::SerialLine;
  std::string Describe() const override { return "unconnected"; }
  void Configure(const LineSettings&) override {}
  void Transmit(std::uint8_t) override {}
  void SetBreak(bool) override {}
  void SetModemControl(ModemControl) override {}
  ModemStatus modem_status() override { return {}; }
  std::optional<LineByte> Receive() override { return std::nullopt; }
};

}  // namespace pc
