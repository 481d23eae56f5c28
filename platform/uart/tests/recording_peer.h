// A simulated device for tests: it records what comes down the line with its times,
// can echo, and gives the test its end of the line. PeerMachine is a machine whose COM1
// (or the ports a description names) is connected to one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "test_support/machine.h"

namespace pc::testing {

class RecordingPeer : public SerialPeer {
 public:
  struct Byte {
    std::uint8_t value;
    Nanos when;
  };
  struct Break {
    bool on;
    Nanos when;
  };

  void OnByte(std::uint8_t byte, Nanos when) override {
    bytes.push_back({byte, when});
    if (echo) link().Send(byte);
    if (on_byte) on_byte(byte);
  }
  void OnBreak(bool on, Nanos when) override { breaks.push_back({on, when}); }
  void OnSettings(const LineSettings& s) override { settings.push_back(s); }
  void OnModemControl(const ModemControl& m) override { modem.push_back(m); }

  PeerLink& far() { return link(); }
  std::string text() const {
    std::string s;
    for (const Byte& b : bytes) s += static_cast<char>(b.value);
    return s;
  }

  std::vector<Byte> bytes;
  std::vector<Break> breaks;
  std::vector<LineSettings> settings;
  std::vector<ModemControl> modem;
  bool echo = false;
  std::function<void(std::uint8_t)> on_byte;
};

// A machine on a virtual clock whose description connects ports to recording peers
// registered as "test"; peer(1) is COM1's.
class PeerMachine {
 public:
  explicit PeerMachine(const char* description = "com1 peer=test\n")
      : registration_("test",
                      [this](Machine&, const DescriptionEntry& e) {
                        auto p = std::make_unique<RecordingPeer>();
                        peers_[e.keyword] = p.get();
                        return p;
                      }),
        scope_(testsupport::DescribeMachine(description)) {}

  Machine& machine() { return scope_.machine(); }
  VirtualClock& clock() { return scope_.clock(); }
  RecordingPeer& peer(int com = 1) { return *peers_.at("com" + std::to_string(com)); }

 private:
  std::map<std::string, RecordingPeer*> peers_;
  ScopedSerialPeer registration_;
  MachineScope scope_;
};

}  // namespace pc::testing
