// The simulated instrument on a pseudo-terminal of the host, for programs outside this
// process (a LOGFETCH or TTYLINK whose port is `comN /dev/pts/N`, or any terminal): it
// holds the master side, keeps the other end open itself so that a program may come
// and go, and serves the instrument on the machine's clock (RealClock) until told to
// stop. No break passes a pseudo-terminal, so the instrument is set to wake on the first
// byte; the speed and format the far end gives its side decide whether characters
// arrive garbled. Its side starts at 50 baud, a speed no instrument has, which stands
// for "none set": a far end that sets no speed gets the bytes whatever.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/instrument/recorder_instrument.h"

namespace pc::instrument {

class InstrumentPty final : public InstrumentPort {
 public:
  // Makes the pseudo-terminal; nullptr with `error` set when the host refuses.
  static std::unique_ptr<InstrumentPty> Open(std::string* error);
  ~InstrumentPty() override;
  InstrumentPty(const InstrumentPty&) = delete;
  InstrumentPty& operator=(const InstrumentPty&) = delete;

  // The path the other program opens.
  const std::string& far_end() const { return far_end_; }

  // Feeds what arrives to `instrument` and runs the machine's events, polling every
  // millisecond, until `stop` is set. Returns 0, or 1 after reporting a failed read.
  int Serve(Machine& machine, RecorderInstrument& instrument, const std::atomic<bool>& stop);

  void Put(std::uint8_t byte, bool garbled) override;
  std::optional<LineSettings> far_format() const override;
  bool paced() const override { return false; }

 private:
  InstrumentPty(int master, int slave, std::string far_end)
      : master_(master), slave_(slave), far_end_(std::move(far_end)) {}
  void Flush();

  int master_;
  int slave_;
  std::string far_end_;
  std::string pending_;  // bytes the kernel could not take yet
};

}  // namespace pc::instrument
