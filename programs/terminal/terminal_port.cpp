/*
 * Puts the serial driver behind one open flag, which Open sets from the driver's result and the
 * other calls check before they reach the driver. The port number is kept at open, so later calls
 * go to that port even when the settings have since changed. A failed open leaves its result
 * behind, which PortNotOpenMessage turns into the notice shown in the terminal.
 */
#include "programs/terminal/terminal_port.h"

#include "drivers/serial/comm.h"
#include "platform/std_input.h"

int TerminalPort::Open(const CommParamType& p) {
  // Must come first: it closes the earlier port by the number in com_, which is overwritten below.
  Close();
  SetCommDriverOptions({.eoi_after_open = true});
  InitCommPort();
  com_ = p.serPort;
  result_ = OpenCommPort(p.serPort, p.baudRate, p.parity, p.dataBits, p.stopBits, p.overWriteEnable,
                         p.xmtBuffSize, p.recBuffSize);
  open_ = result_ == kCommOpened;
  pc::DiscardStandardInput();
  return result_;
}

void TerminalPort::Close() {
  if (open_) CloseCommPort(com_);
  open_ = false;
}

bool TerminalPort::Send(std::uint8_t byte) { return open_ && SendComm(com_, &byte, 1) == 1; }

int TerminalPort::Read(std::uint8_t* byte) { return open_ ? ReadComm(com_, byte, 1) : 0; }

void TerminalPort::Break(int ms) {
  if (open_) SendBreak(com_, ms);
}

void TerminalPort::Reset() {
  if (open_) ResetCommPort(com_);
}

std::string PortNotOpenMessage(int com, int result) {
  const char* why = "";
  switch (result) {
    case kCommBadParams: why = "SETTINGS NOT ACCEPTED"; break;
    case kCommAlreadyOpen: why = "ALREADY OPEN"; break;
    case kCommBadRingSizes: why = "BAD BUFFER SIZES"; break;
    case kCommNoMemory: why = "NO MEMORY FOR ITS BUFFERS"; break;
    default: why = "NOT OPEN"; break;
  }
  return "\r\n<CANNOT OPEN COM" + std::to_string(com) + ": " + why + ">\r\n";
}
