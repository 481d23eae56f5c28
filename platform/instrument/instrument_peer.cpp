/*
 * Joins a simulated serial line to the recorder instrument in both directions. Characters and
 * breaks from the line go to the instrument, and what it sends comes back through its port
 * interface, which the peer itself implements, onto the link. The instrument exists only once the
 * link is attached, so attaching must come before any traffic or lookup.
 */
#include "platform/instrument/instrument_peer.h"

#include <cstdio>
#include <cstdlib>

#include "platform/machine.h"
#include "platform/uart/uarts.h"

namespace pc::instrument {

InstrumentPeer::InstrumentPeer(Machine& machine, InstrumentSettings settings)
    : machine_(machine), settings_(std::move(settings)) {}

void InstrumentPeer::Attached(PeerLink& link) {
  SerialPeer::Attached(link);
  link_ = &link;
  // The conversion to the private base is allowed only inside the class, so it is made here and
  // not within make_unique.
  InstrumentPort& port = *this;
  instrument_ = std::make_unique<RecorderInstrument>(machine_, port, settings_);
}

void InstrumentPeer::OnByte(std::uint8_t byte, Nanos) { instrument_->Received(byte); }

void InstrumentPeer::OnBreak(bool on, Nanos) { instrument_->Break(on); }

void InstrumentPeer::Put(std::uint8_t byte, bool garbled) {
  link_->Send(LineByte{byte, false, garbled, false});
}

std::optional<LineSettings> InstrumentPeer::far_format() const { return link_->settings(); }

void RegisterInstrumentPeer() {
  RegisterSerialPeer(kInstrumentPeerName, [](Machine& machine, const DescriptionEntry& entry) {
    std::string error;
    std::optional<InstrumentSettings> settings = ParseInstrumentSettings(entry, &error);
    if (!settings) {
      std::fprintf(stderr, "machine description: %s\n", error.c_str());
      std::exit(1);
    }
    return std::make_unique<InstrumentPeer>(machine, std::move(*settings));
  });
}

// The pointer stays owned by the peer, and attaching that peer again replaces the instrument
// behind it. A port whose line has no peer, or a peer of another kind, fails one of the casts and
// gives nullptr.
RecorderInstrument* FindInstrument(Machine& machine, int com) {
  Uart8250* uart = FindUart(machine, com);
  if (uart == nullptr) return nullptr;
  auto* line = dynamic_cast<PeerLine*>(&uart->line());
  if (line == nullptr) return nullptr;
  auto* peer = dynamic_cast<InstrumentPeer*>(&line->peer());
  return peer == nullptr ? nullptr : &peer->instrument();
}

}  // namespace pc::instrument
