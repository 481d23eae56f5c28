// TTYLINK, the serial terminal for the instruments: every key typed goes to one COM
// port, what comes back shows on a blue text screen (replies after a carriage return in
// yellow, the echo of keys in white) and goes to the log when one is open. Hot keys
// open the serial settings, the log, a command file to send, the RS485 selection and a
// line break; Alt+X ends the program. The state of a run is one Ttylink record, handed
// to every step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/log_file.h"
#include "programs/terminal/terminal_port.h"

struct Ttylink {
  CommParamType commParam;
  TerminalPort port;
  LogFile log;
  std::int16_t DeviceAddress = 0;  // the last RS485 address sent
  // Set at start, after a carriage return is sent and after a break; cleared by a
  // received '>'. While it is set, received bytes show in yellow.
  bool CrSent = true;
};

// The whole run: settings loaded, screen built, port opened, the terminal until Alt+X,
// then port and log closed, the screen left cleared and the settings saved. Returns
// the exit status, 0.
int RunTtylink();

// Opens the port with the settings; when it does not open, says so in the terminal
// area and leaves it closed.
void Initializers(Ttylink& t);

// The terminal loop, until Alt+X. Each pass handles a waiting key, then shows and logs
// at most one received byte; a pass that found neither gives the processor away for a
// moment, never longer than the receive ring takes to fill half-way.
void TerminalMode(Ttylink& t);

// Shows a received byte (yellow while CrSent is set; a '>' clears it) and logs it.
void ShowReceived(Ttylink& t, std::uint8_t byte);
// Shows a received byte in the current colour with the console's character output
// and logs it.
void ShowAndLog(Ttylink& t, std::uint8_t byte);

// Appends bytes to the log while one is open. A write that fails closes the log and
// says so in the terminal area and on row 25, so that nobody takes a log for complete
// that is not.
void LogToFile(Ttylink& t, const char* bytes, std::size_t n);
// Writes what the log has gathered, with the same report on failure.
void FlushLog(Ttylink& t);

// The hot keys' windows.
void setupCommunication(Ttylink& t);
void uploadFromFile(Ttylink& t);
void SelectRS485device(Ttylink& t);
void openCloseLogFile(Ttylink& t);

// Writes a notice of the program's own into the terminal area in light red; the colour
// that received bytes show in stays as it was.
void Notice(const std::string& text);

// When the port did not open: says so again in the terminal area and returns true.
bool PortNotOpen(Ttylink& t);
