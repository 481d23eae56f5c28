// The COM port the terminal talks through. The port is read and written only while
// its open succeeded: settings that the driver refuses or rings it has no memory for
// leave it closed, and every call below is then a no-op that reports the port as not
// open, so nothing is ever sent to or taken from a port the driver did not open.
#pragma once

#include <cstdint>
#include <string>

#include "programs/terminal/comm_param.h"

class TerminalPort {
 public:
  // Resets the driver's port table, opens the port with the settings (the driver's
  // end of interrupt after the open is TTYLINK's) and discards what standard input
  // holds buffered. Returns the driver's result, 0 when the port is open.
  int Open(const CommParamType& p);
  // Closes the port when it is open.
  void Close();

  bool is_open() const { return open_; }
  int com() const { return com_; }
  // The driver's result of the last open.
  int open_result() const { return result_; }

  // Sends one byte, polled. False when the port is not open or the byte did not go.
  bool Send(std::uint8_t byte);
  // Takes at most one received byte into *byte: 1 when one came, else 0.
  int Read(std::uint8_t* byte);
  // Holds a break on the line for `ms` milliseconds.
  void Break(int ms);
  // Empties both rings.
  void Reset();

 private:
  bool open_ = false;
  int com_ = 0;
  int result_ = -1;
};

// The line the terminal shows when the port did not open: "\r\n<CANNOT OPEN COM1:
// INVALID SETTINGS>\r\n" and the like, for the driver's result `result`.
std::string PortNotOpenMessage(int com, int result);
