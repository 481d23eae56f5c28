// The simulated instrument on a serial port of the simulated PC: a SerialPeer that
// carries the UART's characters and breaks to a RecorderInstrument and its characters
// back, each flagged with a framing error when the instrument sends at another rate or
// format than the UART's. The machine description connects it with
// `com1 peer=instrument ...` (its options: instrument_settings.h).
#pragma once

#include <memory>
#include <optional>

#include "platform/instrument/recorder_instrument.h"
#include "platform/uart/peer_line.h"

namespace pc::instrument {

constexpr const char* kInstrumentPeerName = "instrument";

class InstrumentPeer final : public SerialPeer, private InstrumentPort {
 public:
  InstrumentPeer(Machine& machine, InstrumentSettings settings);

  void Attached(PeerLink& link) override;
  void OnByte(std::uint8_t byte, Nanos when) override;
  void OnBreak(bool on, Nanos when) override;

  RecorderInstrument& instrument() { return *instrument_; }

 private:
  void Put(std::uint8_t byte, bool garbled) override;
  std::optional<LineSettings> far_format() const override;

  Machine& machine_;
  InstrumentSettings settings_;
  PeerLink* link_ = nullptr;
  std::unique_ptr<RecorderInstrument> instrument_;
};

// Registers the instrument under kInstrumentPeerName. An entry whose options do not
// read ends the program with its line, as any bad entry of the description does.
void RegisterInstrumentPeer();

// The instrument on COM`com` of `machine`, or nullptr when that port has none.
RecorderInstrument* FindInstrument(Machine& machine, int com);

}  // namespace pc::instrument
