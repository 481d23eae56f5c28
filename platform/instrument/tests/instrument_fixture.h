// The simulated instrument on a port that records what it sends, on a virtual clock:
// tests type at it, hold breaks and read its answers and packets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/instrument/recorder_instrument.h"
#include "platform/machine.h"

namespace pc::instrument::testing {

class RecordingPort : public InstrumentPort {
 public:
  struct Out {
    std::uint8_t byte;
    bool garbled;
    Nanos when;
  };
  explicit RecordingPort(Machine& m) : machine_(m) {}
  void Put(std::uint8_t byte, bool garbled) override { out.push_back({byte, garbled, machine_.clock().Now()}); }
  std::optional<LineSettings> far_format() const override { return format; }
  bool paced() const override { return pace; }

  std::string Text(std::size_t from = 0) const {
    std::string s;
    for (std::size_t i = from; i < out.size(); ++i) s += static_cast<char>(out[i].byte);
    return s;
  }
  std::vector<std::uint8_t> Bytes(std::size_t from = 0) const {
    std::vector<std::uint8_t> b;
    for (std::size_t i = from; i < out.size(); ++i) b.push_back(out[i].byte);
    return b;
  }

  std::vector<Out> out;
  std::optional<LineSettings> format;  // nullopt: bytes pass whatever the format
  bool pace = true;

 private:
  Machine& machine_;
};

inline LineSettings Format8N1(long baud) {
  LineSettings s;
  s.divisor = static_cast<unsigned>(115200 / baud);
  return s;
}

// A packet as it came: its length field, data and checksum.
struct Packet {
  std::uint16_t length = 0;
  std::vector<std::uint8_t> data;
  std::uint16_t checksum = 0;
  bool ok() const {
    std::uint32_t sum = 0xA596;
    for (std::uint8_t b : data) sum += b;
    return length == data.size() + 4 && checksum == static_cast<std::uint16_t>(sum);
  }
};

// Reads the packet framed by its own length field from `bytes`; false when they end
// before it does.
inline bool TakePacket(const std::vector<std::uint8_t>& bytes, Packet& p) {
  if (bytes.size() < 4) return false;
  p.length = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  if (p.length < 4 || bytes.size() < p.length) return false;
  p.data.assign(bytes.begin() + 2, bytes.begin() + p.length - 2);
  p.checksum = static_cast<std::uint16_t>(bytes[p.length - 2] | bytes[p.length - 1] << 8);
  return true;
}

class InstrumentTest : public ::testing::Test {
 protected:
  explicit InstrumentTest(InstrumentSettings s = {}) { Make(std::move(s)); }

  void Make(InstrumentSettings s) {
    instrument_.reset();
    port_.out.clear();
    instrument_ = std::make_unique<RecorderInstrument>(scope_.machine(), port_, std::move(s));
  }
  RecorderInstrument& instrument() { return *instrument_; }
  RecordingPort& port() { return port_; }
  Machine& machine() { return scope_.machine(); }
  Nanos now() { return scope_.clock().Now(); }

  void Run(Nanos t) { scope_.machine().Delay(t); }
  // Characters as the PC types them, a millisecond apart.
  void Type(std::string_view text) {
    for (char c : text) {
      instrument_->Received(static_cast<std::uint8_t>(c));
      Run(kMilli);
    }
  }
  // A break of a second, the banner, and what it sent forgotten.
  void Wake() {
    instrument_->Break(true);
    Run(1000 * kMilli);
    instrument_->Break(false);
    Run(500 * kMilli);
    port_.out.clear();
  }
  // Sends `line` with its carriage return and gives what came back within `t`.
  std::string Command(std::string_view line, Nanos t = 200 * kMilli) {
    const std::size_t from = port_.out.size();
    Type(line);
    Type("\r");
    Run(t);
    return port_.Text(from);
  }

 private:
  MachineScope scope_;
  RecordingPort port_{scope_.machine()};
  std::unique_ptr<RecorderInstrument> instrument_;
};

}  // namespace pc::instrument::testing
