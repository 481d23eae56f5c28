// A host serial device (a USB serial adapter, /dev/ttyS0) as the line of a UART: termios
// takes the speed and format, a break is held for as long as the program holds it
// (TIOCSBRK .. TIOCCBRK, since tcsendbreak cannot hold one for a second), DTR and RTS
// follow the modem control register, and the modem status comes from TIOCMGET. Errors
// of received characters come through PARMRK marking. Every call is checked; a failure
// is reported and never taken as success. The device's settings are restored on close.
#pragma once

#include <termios.h>

#include <string>

#include "platform/uart/fd_line.h"

namespace pc {

// Undoes the kernel's PARMRK marking: 0xFF 0xFF is a data byte 0xFF, 0xFF 0x00 0x00 a
// break, 0xFF 0x00 X a byte X received with a parity or framing error (the kernel does
// not tell which: a parity error when parity is on, else a framing error). Keeps its
// place across reads, so a mark split between two reads is still one character.
class MarkedInputDecoder {
 public:
  void Feed(const std::uint8_t* data, std::size_t size, bool parity_on, std::deque<LineByte>& out);

 private:
  int state_ = 0;  // bytes of a mark seen so far: 0, 1 (0xFF), 2 (0xFF 0x00)
};

class TtyLine final : public FdLine {
 public:
  // Opens `path` for reading and writing without blocking. A device that cannot be
  // opened, or that is no terminal, is reported and the line then acts unconnected.
  TtyLine(std::string label, std::string path, TtySystem& sys = TtySystem::Host());
  ~TtyLine() override;

  const std::string& path() const { return path_; }
  std::string Describe() const override { return path_; }

  void Configure(const LineSettings& settings) override;
  void SetBreak(bool on) override;
  void SetModemControl(ModemControl lines) override;
  ModemStatus modem_status() override;

  // The termios speed constant for `baud`, or B0 when the host has none.
  static speed_t SpeedFor(long baud);

 private:
  void Decode(const std::uint8_t* data, std::size_t size) override;
  void ModemBits(unsigned long request, int bits, const char* name);

  std::string path_;
  termios original_{};
  bool restore_ = false;
  bool parity_on_ = false;
  bool break_on_ = false;
  ModemStatus last_status_;
  MarkedInputDecoder decoder_;
};

}  // namespace pc
