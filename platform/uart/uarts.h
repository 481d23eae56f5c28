// The PC's four serial ports and what the machine description connects them to.
//
// Entries, one per port (the last one counts; a port without one is unconnected):
//   com1 none             nothing on the line
//   com1 pty              a pseudo-terminal; the path of its other end goes to stderr
//   com1 /dev/ttyUSB0     a host serial device (any path starting with '/')
//   com1 peer=NAME ...    the simulated device registered as NAME (peer_line.h); the
//                         entry's other options are the device's
// The environment overrides one port: PCSIM_COM1=pty, PCSIM_COM2=/dev/ttyS0,
// PCSIM_COM1="peer=NAME", PCSIM_COM3=none take the words of an entry after its keyword.
// A malformed entry or an unknown peer is an error of the description; a device that
// cannot be opened is a state of the host, reported while the port stays unconnected.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/machine_description.h"
#include "platform/uart/serial_line.h"
#include "platform/uart/uart8250.h"

namespace pc {

class Machine;

struct ComPortAddress {
  std::uint16_t base;
  int irq;
};

// COM1 to COM4, index 0 to 3.
inline constexpr ComPortAddress kComPorts[4] = {{0x3F8, 4}, {0x2F8, 3}, {0x3E8, 7}, {0x2E8, 5}};

// Reads a `comN` entry (or PCSIM_COMn's words): "" when it is well formed and names a
// registered peer, else the reason, starting with where the entry came from.
std::string CheckComPortEntry(const DescriptionEntry& entry, int com);

// The line that a checked `entry` (nullptr for none) asks for, for port `com` (1 to 4).
// A device that cannot be opened is reported on stderr and the line acts unconnected.
std::unique_ptr<SerialLine> MakeSerialLine(Machine& machine, int com, const DescriptionEntry* entry);

// The entry that decides port `com`: the environment's PCSIM_COMn when set, else the
// description's last `comN` entry; nullopt for none. Words in PCSIM_COMn that do not
// read as an entry set `error`.
std::optional<DescriptionEntry> ComPortEntry(const MachineDescription& description, int com,
                                             std::string* error);

// Puts a UART on each of COM1 to COM4, owned by the machine. Returns the reason for a bad
// entry, an unknown peer or ports already taken, and installs nothing then; "" on
// success. Called by InstallDevices.
std::string InstallUarts(Machine& machine);

// The UART at COM`com` (1 to 4) of `machine`, or nullptr.
Uart8250* FindUart(Machine& machine, int com);

}  // namespace pc
