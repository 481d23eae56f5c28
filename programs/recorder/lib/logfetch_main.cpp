/*
 * Runs the program from command line to exit status. The arguments are parsed into a plain result
 * first, and only a valid one is copied into the dialogue's port settings, which the routines here
 * then read. InitializeRecorder wakes the instrument at its switch rate and moves both ends to the
 * recorder rate; the menu works at that rate, and PowerDownSystem goes back to the switch rate for
 * the last command. The log stays open across all of this and is closed together with the port.
 */
#include "programs/recorder/lib/logfetch_main.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "programs/recorder/lib/comm_errors.h"
#include "programs/recorder/lib/dialogue.h"
#include "programs/recorder/lib/menu.h"
#include "util/keywait.h"
#include "util/timers.h"

namespace {

const char* const Program1[] = {
    "                          Program: LOGFETCH  (Ver 5.3)",
    "\n\n  This program allows the user to access the data stored in the ",
    "\n  Kelvane data recorder. See the operation manual for a detailed",
    "\n  description of the data recorder and the organization of the data",
    "\n  stored in it.",
};

const char* const Usage1[] = {
    "\n\nUsage: LOGFETCH   <COM #>",
    "\n       LOGFETCH   <COM #>  <BAUD RATE>",
    "\n       LOGFETCH   <COM #>  <BAUD RATE> <REC BAUD RATE>",
    "\n\nwhere: <COM #>         PC serial port to which the Kelvane instrument is",
    "\n                       connected (1 or 2)",
    "\n       <BAUD RATE>     As set in the hardware baud rate switch",
    "\n       <REC BAUD RATE> Baud rate at which the recorder will operate ",
    "\n                       during downloading.",
    ("\n\nIf no <BAUD RATE> is given the program uses the factory default (9600)\nIf no <REC BAUD RATE> is given "
     "the program uses the default (115200)"),
};

void ClosingLines() {
  pc::StdPrintf("\n\n Type LOGFETCH, then press ENTER, to get information on how");
  pc::StdPrintf("\n to use this program");
}

// Waits a second as the program's timers count it.
void WaitOneSecond() {
  double timer = 0;
  SetTimer(timer, 1.0);
  while (CheckTimer(timer) == 0) {
  }
}

// Both rates are opened through here, so the other port settings are the same before and after the
// switch.
bool OpenPort(std::int32_t baud) {
  return OpenCommPort(SerPort, baud, Parity, DataBits, StopBits, OverWriteEnable, XmtBuffSize, RecBuffSize) == 0;
}

void ClosePortAndLog() {
  CloseCommPort(SerPort);
  if (FpLog != nullptr) std::fclose(FpLog);
  // ShowDialogueByte tests this pointer, so it must not keep pointing at the closed file.
  FpLog = nullptr;
}

}  // namespace

std::optional<std::int32_t> LeadingNumber(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  // Compares the sign and steps past it in one expression; a '+' leaves negative false.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return std::nullopt;
  std::int64_t v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    v = v * 10 + (*p - '0');
    // 2147483648 itself gets through, since with a minus sign it is the lowest 32-bit value;
    // without one the test after the loop refuses it. Stopping here also keeps v from overflowing
    // on a long row of digits.
    if (v > 0x80000000LL) return std::nullopt;  // does not fit 32 bits
  }
  if (negative) v = -v;
  if (v > 0x7FFFFFFFLL || v < -0x80000000LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

bool IsLogfetchBaud(std::int32_t baud) {
  static constexpr std::int32_t kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

LogfetchArgs ParseLogfetchArgs(int argc, const char* const* argv) {
  LogfetchArgs a;
  if (argc < 2) {
    a.problem = LogfetchArgs::Problem::kUsage;
    return a;
  }
  auto bad = [&](LogfetchArgs::Problem p, const char* arg) {
    a.problem = p;
    a.offending = arg;
    return a;
  };
  const std::optional<std::int32_t> port = LeadingNumber(argv[1]);
  // The defaults stand in for absent arguments and pass IsLogfetchBaud, so argv[2] and argv[3] are
  // reported below only when they were given.
  std::optional<std::int32_t> baud = 9600;
  std::optional<std::int32_t> recorder = 115200;
  if (argc > 2) baud = LeadingNumber(argv[2]);
  if (argc > 3) recorder = LeadingNumber(argv[3]);
  // The checks run from left to right, so the first wrong argument is the one reported. Text after
  // the digits is ignored: "1x" is port 1, while "x1" is refused.
  if (!port || (*port != 1 && *port != 2)) return bad(LogfetchArgs::Problem::kBadPort, argv[1]);
  if (!baud || !IsLogfetchBaud(*baud)) return bad(LogfetchArgs::Problem::kBadBaud, argv[2]);
  if (!recorder || !IsLogfetchBaud(*recorder)) return bad(LogfetchArgs::Problem::kBadBaud, argv[3]);
  a.port = static_cast<std::int16_t>(*port);
  a.baud = *baud;
  a.recorder_baud = *recorder;
  return a;
}

void WriteUsageMsgs() {
  for (const char* line : Program1) pc::StdPrintf("%s", line);
  for (const char* line : Usage1) pc::StdPrintf("%s", line);
}

int InitializeRecorder() {
  if (!OpenPort(BaudRate)) {
    pc::StdPrintf("\n\nERROR: Cannot open COM%d at %ld baud\n", SerPort, static_cast<long>(BaudRate));
    return 1;
  }
  const std::uint8_t cr = 13;
  // Whatever the instrument answers to these is dropped by the reset a second later, before the
  // wake-up reads its banner.
  for (int i = 0; i < 3; ++i) SendComm(SerPort, &cr, 1);
  WaitOneSecond();
  ResetCommPort(SerPort);
  if (WakeUpSystem(SerPort, 1) != 0) {
    pc::StdPrintf("\n\nERROR: Cannot Wake Up System");
    pc::StdPrintf("\n\n   Please check that the system is Powered Up, that it is ");
    pc::StdPrintf("\n   connected to COM port %d, and that the Baud Rate given", SerPort);
    pc::StdPrintf("\n   in the command line (%ld) corresponds to the baud rate", static_cast<long>(BaudRate));
    pc::StdPrintf("\n   set in the baud rate switch on the CPU board.");
    return 1;
  }
  float version = 0;
  if (GetCpuFirmwareVersion(&version, &SysType) != 0) return -1;
  pc::StdPrintf("\nInitializing Kelvane Data Recorder\n");
  char command[kLastSerialCmdSize];
  // With the default rate this gives "BAUD 0 115200", 13 characters, well under the limit of 39.
  std::snprintf(command, sizeof command, "BAUD 0 %ld", static_cast<long>(RecorderBaudRate));
  // The reply is still read at the old rate, so the PC's port may change only after this call. The
  // prompt is not waited for; the reset after the switch drops what is left.
  if (SendSerialCmd(SerPort, command, 0, 1) != 0) return 1;
  CloseCommPort(SerPort);
  if (!OpenPort(RecorderBaudRate)) {
    pc::StdPrintf("\n\nERROR: Cannot open COM%d at %ld baud\n", SerPort, static_cast<long>(RecorderBaudRate));
    return 1;
  }
  // Bytes that arrive around the change of rate are given a second to come in and then dropped, so
  // that the menu's first command meets an empty ring.
  WaitOneSecond();
  ResetCommPort(SerPort);
  return 0;
}

void PowerDownSystem() {
  pc::StdPrintf("Attempting to place system in SLEEP mode..\n\n");
  // The port is still open at the recorder rate and has to be closed before it can be opened at
  // the switch rate.
  CloseCommPort(SerPort);
  // Each step runs only when the one before it succeeded, and a failure of any of them leads to
  // the warning below, which returns without waiting for a key.
  const bool done = OpenPort(BaudRate) && WakeUpSystem(SerPort, 1) == 0 && SendSerialActionCmd(SerPort, "PowerOff", 1) == 0;
  if (done) {
    pc::StdPrintf("\n\n System has been successfully Powered Off");
    WaitForUserToProceed();
    return;
  }
  pc::StdPrintf("\n\nWARNING: Could not place system in SLEEP mode.");
  pc::StdPrintf("\n\n         Use terminal emulator to send PowerOff command");
  pc::StdPrintf("\n         directly if you want to conserve batteries.");
}

int LogfetchMain(int argc, const char* const* argv) {
  ClearCommErrMsg();
  pc::clrscr();
  // Nothing touches the port or the log until the arguments have passed, so the usage and error
  // exits have nothing to close.
  const LogfetchArgs args = ParseLogfetchArgs(argc, argv);
  switch (args.problem) {
    case LogfetchArgs::Problem::kUsage:
      WriteUsageMsgs();
      WaitForUserToProceed();
      return 0;
    case LogfetchArgs::Problem::kBadPort:
      pc::StdPrintf("\n\n*** ERROR: Invalid COM #: %s ***", args.offending.c_str());
      ClosingLines();
      WaitForUserToProceed();
      return 1;
    case LogfetchArgs::Problem::kBadBaud:
      pc::StdPrintf("\n\n*** ERROR: Invalid Baud Rate: %s ***", args.offending.c_str());
      pc::StdPrintf("\n\nValid baud rates are:");
      pc::StdPrintf("\n   1200/  2400/  4800/  9600/ 19200/ 38400/ 57600/115200");
      ClosingLines();
      WaitForUserToProceed();
      return 1;
    case LogfetchArgs::Problem::kNone:
      break;
  }
  // OpenPort and the dialogue routines read these globals, so they must be set before
  // InitializeRecorder.
  SerPort = args.port;
  BaudRate = args.baud;
  RecorderBaudRate = args.recorder_baud;

  // Appends, so the logs of earlier runs are kept. A failed open is only a warning, because the
  // null pointer switches logging off.
  FpLog = std::fopen(pc::ResolveDosPath(LogFileName).c_str(), "a");
  if (FpLog == nullptr) pc::StdPrintf("\nWARNING: Cannot open the log file %s; going on without it.\n", LogFileName);
  // Sets up the driver's table, which has to happen before the first OpenPort.
  InitCommPort();
  // Both 1 and -1 end the program here; the menu is reached only with the two ends at the recorder
  // rate.
  if (InitializeRecorder() != 0) {
    ClosePortAndLog();
    return 1;
  }
  CommandLoop();
  pc::clrscr();
  // Comes before the closing call because its wake-up dialogue still writes to the log and opens
  // the port again.
  PowerDownSystem();
  ClosePortAndLog();
  return 0;
}
