/*
 * Joins a UART to a simulated device by direct calls. What the UART does is passed to the peer at
 * once, stamped with machine time where the peer is told when; what the peer sends is queued until
 * the UART calls Receive. State is stored before the other side is told, as it may read it back
 * during the call. A registry of factories by name makes the peers.
 */
#include "platform/uart/peer_line.h"

#include <map>

#include "platform/machine.h"

namespace pc {

namespace {
// Built at its first use, so a static object in another source file can register a peer before
// main.
std::map<std::string, SerialPeerFactory>& Registry() {
  static std::map<std::string, SerialPeerFactory> registry;
  return registry;
}
}  // namespace

void PeerLink::Send(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) Send(LineByte{b});
}

void PeerLink::Send(std::string_view text) {
  // The cast keeps characters above 0x7F as 128 to 255 where char is signed.
  for (char c : text) Send(LineByte{static_cast<std::uint8_t>(c)});
}

PeerLine::PeerLine(std::string label, Machine& machine, std::string peer_name,
                   std::unique_ptr<SerialPeer> peer)
    : SerialLine(std::move(label)),
      machine_(machine),
      peer_name_(std::move(peer_name)),
      peer_(std::move(peer)) {
  // The members are ready by now, so the peer may send from Attached; with no sink set yet, such
  // characters just wait in the queue.
  peer_->Attached(*this);
}

void PeerLine::Configure(const LineSettings& settings) {
  settings_ = settings;
  peer_->OnSettings(settings);
}

void PeerLine::Transmit(std::uint8_t byte) { peer_->OnByte(byte, machine_.Now()); }

void PeerLine::SetBreak(bool on) { peer_->OnBreak(on, machine_.Now()); }

void PeerLine::SetModemControl(ModemControl lines) { peer_->OnModemControl(lines); }

std::optional<LineByte> PeerLine::Receive() {
  if (to_uart_.empty()) return std::nullopt;
  const LineByte b = to_uart_.front();
  to_uart_.pop_front();
  return b;
}

void PeerLine::Send(const LineByte& byte) {
  to_uart_.push_back(byte);
  if (sink_ != nullptr) sink_->InputArrived();
}

void PeerLine::SetModemStatus(const ModemStatus& status) {
  // An unchanged status is not passed on, so the sink hears of real changes only.
  if (status == modem_status_) return;
  modem_status_ = status;
  if (sink_ != nullptr) sink_->ModemStatusChanged();
}

void RegisterSerialPeer(const std::string& name, SerialPeerFactory factory) {
  Registry()[name] = std::move(factory);
}

void UnregisterSerialPeer(const std::string& name) { Registry().erase(name); }

bool SerialPeerRegistered(const std::string& name) { return Registry().count(name) != 0; }

std::unique_ptr<SerialPeer> MakeSerialPeer(const std::string& name, Machine& machine,
                                           const DescriptionEntry& entry) {
  auto it = Registry().find(name);
  if (it == Registry().end()) return nullptr;
  return it->second(machine, entry);
}

ScopedSerialPeer::ScopedSerialPeer(std::string name, SerialPeerFactory factory)
    : name_(std::move(name)) {
  RegisterSerialPeer(name_, std::move(factory));
}

ScopedSerialPeer::~ScopedSerialPeer() { UnregisterSerialPeer(name_); }

}  // namespace pc
