// The PC side of LOGFETCH against a far end on COM1 of a simulated machine on a virtual
// clock: the simulated instrument (InstrumentLink), or a scripted peer whose every reply
// a test writes byte for byte (ScriptLink). The serial driver is reset and the port
// opened as LOGFETCH opens it; the console is headless; keys come from the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/instrument/instrument_peer.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "test_support/temp_dir.h"
#include "programs/recorder/lib/comm_errors.h"
#include "programs/recorder/lib/dialogue.h"
#include "util/checksum.h"

namespace recorder_test {

// A far end that echoes command characters (as `transform` makes them) up to a carriage
// return, answers the line with `on_line`, and answers every other byte ('a', 'b')
// after a command with the next of `replies`, recording those bytes in `controls`.
class ScriptPeer : public pc::SerialPeer {
 public:
  void OnByte(std::uint8_t byte, pc::Nanos) override {
    if (in_transfer) {
      controls += static_cast<char>(byte);
      if (!replies.empty()) {
        Send(replies.front());
        replies.pop_front();
      }
      return;
    }
    received += static_cast<char>(byte);
    if (echo) link().Send(transform ? transform(byte) : byte);
    if (byte == '\r') {
      const std::string line = current;
      current.clear();
      lines.push_back(line);
      if (echo && line_feed) link().Send(std::uint8_t{'\n'});
      if (on_line) on_line(line);
    } else {
      current += static_cast<char>(byte);
    }
  }
  void OnBreak(bool on, pc::Nanos) override {
    if (!on && on_break_end) on_break_end();
  }
  void Send(std::string_view bytes) { link().Send(bytes); }
  void Send(const std::vector<std::uint8_t>& bytes) { link().Send(std::span<const std::uint8_t>(bytes)); }

  bool echo = true;
  bool line_feed = true;  // behind the echoed carriage return
  bool in_transfer = false;
  std::function<std::uint8_t(std::uint8_t)> transform;
  std::function<void(const std::string&)> on_line;
  std::function<void()> on_break_end;
  std::deque<std::vector<std::uint8_t>> replies;
  std::string controls;
  std::string received;
  std::string current;
  std::vector<std::string> lines;
};

// A packet around `data`, or with the length field and checksum given.
inline std::vector<std::uint8_t> Packet(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> p(data.size() + 4);
  const auto length = static_cast<std::uint16_t>(data.size() + 4);
  p[0] = static_cast<std::uint8_t>(length);
  p[1] = static_cast<std::uint8_t>(length >> 8);
  std::copy(data.begin(), data.end(), p.begin() + 2);
  const std::uint16_t sum = ComputeCheckSum(data.data(), static_cast<std::int16_t>(data.size()));
  p[data.size() + 2] = static_cast<std::uint8_t>(sum);
  p[data.size() + 3] = static_cast<std::uint8_t>(sum >> 8);
  return p;
}

inline std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A 28-byte directory entry: name, size, then the time with the year as on the wire.
inline std::vector<std::uint8_t> Entry(const std::string& name, std::int32_t size, std::uint16_t wire_year = 44,
                                       std::uint8_t month = 3, std::uint8_t day = 1) {
  std::vector<std::uint8_t> e(28, 0);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(name.size(), 13)), e.begin());
  for (int i = 0; i < 4; ++i) e[13 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(size) >> (8 * i));
  e[20] = static_cast<std::uint8_t>(wire_year);
  e[21] = static_cast<std::uint8_t>(wire_year >> 8);
  e[22] = day;
  e[23] = month;
  e[24] = 30;  // minute
  e[25] = 14;  // hour
  e[27] = 5;   // second
  return e;
}

// The machine, the driver and the dialogue's state, reset around each test. COM1 is the
// scripted peer unless the description connects something else.
class RecorderBench {
 public:
  explicit RecorderBench(const char* description = "com1 peer=script\n")
      : registration_("script",
                      [this](pc::Machine&, const pc::DescriptionEntry&) {
                        auto p = std::make_unique<ScriptPeer>();
                        script_ = p.get();
                        return p;
                      }),
        scope_(pc::MachineDescription::Parse(description, nullptr)) {
    pc::ResetKeyboard(pc::KeySources::kNone);
    SetCommDriverOptions({});
    InitCommPort();
    ClearCommErrMsg();
    SerPort = 1;
    BaudRate = 9600;
    RecorderBaudRate = 115200;
    FpLog = nullptr;
  }
  ~RecorderBench() {
    for (int com = 1; com <= 4; ++com) CloseCommPort(com);
    if (FpLog != nullptr) std::fclose(FpLog);
    FpLog = nullptr;
    pc::ResetKeyboard(pc::KeySources::kNone);
  }

  RecorderBench(const RecorderBench&) = delete;
  RecorderBench& operator=(const RecorderBench&) = delete;

  void Open(std::int32_t baud = 9600) { ASSERT_EQ(OpenCommPort(1, baud, 0, 8, 1, 1, 1024, 8192), 0); }
  ScriptPeer& script() { return *script_; }
  pc::instrument::RecorderInstrument& instrument() { return *pc::instrument::FindInstrument(scope_.machine(), 1); }
  pc::Machine& machine() { return scope_.machine(); }
  pc::VirtualClock& clock() { return scope_.clock(); }
  std::string Errors() const { return GlobalErrMsg; }
  std::string Screen() const { return pc::ConsoleScreenText(); }

  // The reply line and what follows it, once the script peer has its command line.
  void ReplyToCommands(std::string reply) {
    script().on_line = [this, reply](const std::string&) { script().Send(reply); };
  }

 private:
  ScriptPeer* script_ = nullptr;
  pc::ScopedSerialPeer registration_;
  pc::MachineScope scope_;
};

class RecorderTest : public ::testing::Test, public RecorderBench {};

}  // namespace recorder_test
