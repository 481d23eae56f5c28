// A simulated device at the far end of a serial line, in this process: a SerialPeer sees
// each character the UART sends at the moment its last stop bit ends, break start and
// end, format and modem-line changes; it answers through its PeerLink, and the UART
// receives its characters one character time apart, as they would come down a wire.
//
// Peers are found by name: the machine description's `com1 peer=NAME` asks the registry
// for the factory registered under NAME. A program registers its simulated devices
// before the machine is first used (Machine::Current() builds it on first use).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/machine_description.h"
#include "platform/uart/serial_line.h"

namespace pc {

class Machine;

// The peer's end of the line.
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  virtual Machine& machine() = 0;
  // The format the UART is set to now.
  virtual const LineSettings& settings() const = 0;
  // Queues a character for the UART; queued characters follow each other without gaps.
  virtual void Send(const LineByte& byte) = 0;
  void Send(std::uint8_t byte) { Send(LineByte{byte}); }
  void Send(std::span<const std::uint8_t> bytes);
  void Send(std::string_view text);
  // A break of one character, received by the UART as a zero with its break flag.
  void SendBreak() { Send(LineByte{0, false, false, true}); }
  virtual void SetModemStatus(const ModemStatus& status) = 0;
  // Characters queued and not yet received by the UART.
  virtual std::size_t queued() const = 0;
};

class SerialPeer {
 public:
  virtual ~SerialPeer() = default;
  // Called once when the peer is connected; the link lives as long as the peer.
  virtual void Attached(PeerLink& link) { link_ = &link; }
  // A character has arrived completely at `when` (machine time).
  virtual void OnByte(std::uint8_t /*byte*/, Nanos /*when*/) {}
  // The UART started (on) or ended (off) a break at `when`.
  virtual void OnBreak(bool /*on*/, Nanos /*when*/) {}
  virtual void OnSettings(const LineSettings& /*settings*/) {}
  virtual void OnModemControl(const ModemControl& /*lines*/) {}

 protected:
  PeerLink& link() { return *link_; }

 private:
  PeerLink* link_ = nullptr;
};

// The back-end that connects a UART to a SerialPeer it owns.
class PeerLine final : public SerialLine, private PeerLink {
 public:
  PeerLine(std::string label, Machine& machine, std::string peer_name,
           std::unique_ptr<SerialPeer> peer);

  SerialPeer& peer() { return *peer_; }

  std::string Describe() const override { return "peer " + peer_name_; }
  void Configure(const LineSettings& settings) override;
  void Transmit(std::uint8_t byte) override;
  void SetBreak(bool on) override;
  void SetModemControl(ModemControl lines) override;
  ModemStatus modem_status() override { return modem_status_; }
  std::optional<LineByte> Receive() override;
  bool InputWaiting() const override { return !to_uart_.empty(); }

 private:
  Machine& machine() override { return machine_; }
  const LineSettings& settings() const override { return settings_; }
  void Send(const LineByte& byte) override;
  void SetModemStatus(const ModemStatus& status) override;
  std::size_t queued() const override { return to_uart_.size(); }

  Machine& machine_;
  std::string peer_name_;
  std::unique_ptr<SerialPeer> peer_;
  LineSettings settings_;
  ModemStatus modem_status_;
  std::deque<LineByte> to_uart_;
};

// Makes a peer for a port; `entry` is the port's description entry, whose other
// options belong to the peer.
using SerialPeerFactory =
    std::function<std::unique_ptr<SerialPeer>(Machine& machine, const DescriptionEntry& entry)>;

// Registers `factory` under `name` (case-sensitive), replacing an earlier one.
void RegisterSerialPeer(const std::string& name, SerialPeerFactory factory);
void UnregisterSerialPeer(const std::string& name);
bool SerialPeerRegistered(const std::string& name);
// The peer registered under `name`, made for `entry`; nullptr when there is none.
std::unique_ptr<SerialPeer> MakeSerialPeer(const std::string& name, Machine& machine,
                                           const DescriptionEntry& entry);

// Registers a factory for its own lifetime (tests).
class ScopedSerialPeer {
 public:
  ScopedSerialPeer(std::string name, SerialPeerFactory factory);
  ~ScopedSerialPeer();
  ScopedSerialPeer(const ScopedSerialPeer&) = delete;
  ScopedSerialPeer& operator=(const ScopedSerialPeer&) = delete;

 private:
  std::string name_;
};

}  // namespace pc
