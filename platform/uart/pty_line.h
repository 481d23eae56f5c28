// A pseudo-terminal as the line of a UART: the program holds the master side, in raw
// mode, and prints the path of the other end once on stderr ("COM1: pseudo-terminal
// /dev/pts/3"), so that any other program (a terminal, a simulated instrument) can
// open it as its serial port.
//
// Bytes pass whatever the format. A pseudo-terminal has no modem lines (the UART sees
// CTS, DSR and DCD on) and cannot carry a break, which is reported once. While nobody
// holds the other end after someone has closed it, bytes sent are dropped, as on an
// unplugged cable; bytes sent before anyone first opened it wait in the kernel's
// buffer (a few kilobytes) and come out when it is opened.
#pragma once

#include <string>

#include "platform/uart/fd_line.h"

namespace pc {

class PtyLine final : public FdLine {
 public:
  // Creates the pseudo-terminal; a failure is reported and the line acts unconnected.
  explicit PtyLine(std::string label);

  // The path of the other end; empty when the pseudo-terminal could not be made.
  const std::string& far_end() const { return far_end_; }

  std::string Describe() const override { return "pseudo-terminal " + far_end_; }
  void Configure(const LineSettings&) override {}
  void SetBreak(bool on) override;
  void SetModemControl(ModemControl) override {}
  ModemStatus modem_status() override { return ModemStatus{true, true, false, true}; }

 private:
  bool IsHangUp(int error) const override;

  std::string far_end_;
  bool break_reported_ = false;
};

}  // namespace pc
