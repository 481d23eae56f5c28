/*
 * Carries the command and answer conversation over the serial driver. Every receive has a time
 * limit, and a routine stops at its first failure. Text commands are built in layers: the sender
 * matches each character with its echo, the command routine adds the carriage return and takes the
 * byte behind its echo, and the callers read the reply they expect. Unread bytes stay in the
 * receive ring between calls, so a routine has to take exactly its own share or the next one
 * starts on leftovers. Failing layers add their own entries, which leaves a trail from the inner
 * cause outward.
 */
#include "programs/recorder/lib/dialogue.h"

#include <cctype>
#include <cstring>
#include <string>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/io.h"
#include "programs/recorder/lib/comm_errors.h"
#include "util/checksum.h"

std::int16_t SerPort = 1;
std::int32_t BaudRate = 9600;
std::int32_t RecorderBaudRate = 115200;
std::int16_t Parity = 0;
std::int16_t DataBits = 8;
std::int16_t StopBits = 1;
std::int16_t OverWriteEnable = 1;
std::uint16_t XmtBuffSize = 1024;
std::uint16_t RecBuffSize = 8192;
const char* LogFileName = "LOGFETCH.LOG";
// Null means that no log is open; the code that writes or closes it tests for that, so the
// dialogue also runs without one.
std::FILE* FpLog = nullptr;
char LastSerialCmd[kLastSerialCmdSize] = {};
std::int16_t BadEepromConf = 0;

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kPrompt = '>';

// Sets the dialogue's colour for a routine and light grey again when it ends.
class DialogueColour {
 public:
  // The destructor runs on every way out of a routine, so the early returns below need no colour
  // reset of their own.
  explicit DialogueColour(int colour = pc::YELLOW) { pc::textcolor(colour); }
  ~DialogueColour() { pc::textcolor(pc::LIGHTGRAY); }
  DialogueColour(const DialogueColour&) = delete;
  DialogueColour& operator=(const DialogueColour&) = delete;
};

// One byte with the dialogue's limit; false on a time-out.
bool ReadByte(int Port, std::uint8_t& b) { return ReadCommNbytes(Port, &b, 1, kDialogueByteLimit) == 0; }

// Copies the command and refuses one that does not fit LastSerialCmd.
bool TakeCommand(const char* Cmd, const char* Fun) {
  // The NUL needs a place too: 39 characters take 40 bytes and pass, 40 characters are refused
  // before strcpy runs.
  if (std::strlen(Cmd) >= kLastSerialCmdSize) {
    AddCommErrMsg(SerPort, Fun, 0, "Command too long");
    return false;
  }
  std::strcpy(LastSerialCmd, Cmd);
  return true;
}

// Cmd and its carriage return, with the echo check; then the line feed behind the
// echoed carriage return. "" when all came, else the step that failed: 1 or 2.
int SendCommandLine(int Port, const char* Cmd, int ShowEcho, const char* Fun) {
  // The carriage return joins a copy of the command, so that it passes through the same echo check
  // as the text.
  std::string line(Cmd);
  line += static_cast<char>(kCr);
  if (SendSerialBuff(Port, line.data(), static_cast<int>(line.size()), 1, ShowEcho) != 0) {
    AddCommErrMsg(Port, Fun, 0, "");
    return 1;
  }
  // One byte and its NUL fill both places. Were the line feed left in the ring, the next
  // GetSerialLine would stop on it at once and return it as the reply.
  char lf[2];
  if (GetSerialLine(Port, lf, 1, ShowEcho) != 0) {
    AddCommErrMsg(Port, Fun, 0, "No LF received after command line");
    return 2;
  }
  return 0;
}

}  // namespace

void ShowDialogueByte(std::uint8_t byte) {
  pc::putch(byte);
  if (FpLog != nullptr) std::fputc(byte, FpLog);
}

// MaxNbytes is a signed byte, so 127 is the longest request; zero or less reads nothing and stores
// only the NUL.
int GetSerialStringUpToChar(int Port, char* buff, std::int8_t MaxNbytes, std::uint8_t EndChar, int ShowEcho) {
  DialogueColour colour;
  int n = 0;
  while (n < MaxNbytes) {
    std::uint8_t b = 0;
    if (!ReadByte(Port, b)) {
      // The bytes that did arrive are still closed off as a string, although the call fails.
      buff[n] = '\0';
      AddCommErrMsg(Port, "GetSerialStringUpToChar", kErrNoEcho, "");
      return 1;
    }
    if (ShowEcho) ShowDialogueByte(b);
    buff[n++] = static_cast<char>(b);
    if (b == EndChar) break;
  }
  buff[n] = '\0';
  return 0;
}

int GetSerialLine(int Port, char* buff, std::int8_t MaxNbytes, int ShowEcho) {
  if (GetSerialStringUpToChar(Port, buff, MaxNbytes, kLf, ShowEcho) != 0) {
    AddCommErrMsg(Port, "GetSerialLine", kErrLineTooLong, "");
    return 1;
  }
  return 0;
}

int GetSerialPrompt(int Port, int MaxBytes, int ShowEcho) {
  DialogueColour colour;
  for (int n = 0; n < MaxBytes; ++n) {
    std::uint8_t b = 0;
    // A time-out and a used-up byte count both end in the one error after the loop.
    if (!ReadByte(Port, b)) break;
    if (ShowEcho) ShowDialogueByte(b);
    if (b == kPrompt) return 0;
  }
  AddCommErrMsg(Port, "GetSerialPrompt", 0, "No prompt character received");
  return 1;
}

int GetSerialPromptAndCheckOK(int Port, int MaxBytes, int ShowEcho) {
  DialogueColour colour;
  bool o = false;
  bool ok = false;
  for (int n = 0; n < MaxBytes; ++n) {
    std::uint8_t b = 0;
    if (!ReadByte(Port, b)) break;
    if (ShowEcho) ShowDialogueByte(b);
    // The letters need not be adjacent, only in this order: "OK>" succeeds, while "KO>" fails
    // because the K comes before o is set.
    if (b == 'O') o = true;
    if (b == 'K' && o) ok = true;
    if (b == kPrompt) {
      if (ok) return 0;
      AddCommErrMsg(Port, "GetSerialPromptAndCheckOK", 0, "Command not successful");
      return 1;
    }
  }
  AddCommErrMsg(Port, "GetSerialPromptAndCheckOK", 0, "No prompt character received");
  return 1;
}

int SendSerialBuff(int Port, const void* buff, int Nbytes, int CheckEcho, int ShowEcho) {
  DialogueColour colour;
  const auto* bytes = static_cast<const std::uint8_t*>(buff);
  for (int i = 0; i < Nbytes; ++i) {
    SendComm(Port, &bytes[i], 1);
    if (!CheckEcho) {
      // With no echo to pace the sender, this pause does it; a 100-byte structure with its 4
      // framing bytes spends about 520 ms here.
      pc::delay(5);
      continue;
    }
    // The next byte in the ring is taken for the echo. One left over from an earlier answer would
    // be compared instead and fail the command, so earlier replies must have been read or flushed.
    std::uint8_t echo = 0;
    if (!ReadByte(Port, echo)) {
      AddCommErrMsg(Port, "SendSerialBuff", kErrNoEcho, "");
      return 1;
    }
    if (echo != bytes[i]) {
      char msg[80];
      std::snprintf(msg, sizeof msg, "Wrong echoed character. Sent %c and received %c", bytes[i], echo);
      AddCommErrMsg(Port, "SendSerialBuff", 0, msg);
      return 1;
    }
    if (ShowEcho) ShowDialogueByte(echo);
  }
  return 0;
}

int SendSerialCmd(int Port, const char* Cmd, int WaitForPrompt, int ShowEcho) {
  if (!TakeCommand(Cmd, "SendSerialCmd")) return 1;
  if (SendCommandLine(Port, Cmd, ShowEcho, "SendSerialCmd") != 0) return 1;
  // Room for 82 characters and the NUL; what a longer line still holds is left for the next read.
  char reply[83];
  if (GetSerialLine(Port, reply, 82, ShowEcho) != 0) {
    AddCommErrMsg(Port, "SendSerialCmd", 0, "No response to last command");
    return 1;
  }
  if (std::strncmp(reply, "OK", 2) != 0 && std::strncmp(reply, "Default", 7) != 0) {
    AddCommErrMsg(Port, "SendSerialCmd", 0, "Invalid Command");
    return 1;
  }
  // Callers whose answer goes on after the reply line, such as GetSystemVar, pass 0. Waiting here
  // would swallow their binary data, or stop at a data byte equal to '>'.
  if (WaitForPrompt && GetSerialPrompt(Port, 100, ShowEcho) != 0) {
    AddCommErrMsg(Port, "SendSerialCmd", 0, "");
    return 1;
  }
  return 0;
}

int SendSerialActionCmd(int Port, const char* Cmd, int ShowEcho) {
  if (!TakeCommand(Cmd, "SendSerialActionCmd")) return 1;
  const int failed = SendCommandLine(Port, Cmd, ShowEcho, "SendSerialActionCmd");
  if (failed != 0) {
    // The digit on the screen tells which step failed: 1 for the echoed command, 2 for the byte
    // after it.
    pc::putch(failed == 1 ? '1' : '2');
    return 1;
  }
  return 0;
}

int GetWakeUpMsg(int Port, int MaxBytes, int ShowEcho) {
  DialogueColour colour(pc::WHITE);
  static constexpr int kWakeUpBuffer = 2048;
  char text[kWakeUpBuffer + 1];
  int n = 0;
  bool prompt = false;
  // Caps the count so that the text and its NUL fit the buffer.
  if (MaxBytes > kWakeUpBuffer) MaxBytes = kWakeUpBuffer;
  while (n < MaxBytes) {
    std::uint8_t b = 0;
    if (!ReadByte(Port, b)) {
      AddCommErrMsg(Port, "GetWakeUpMsg", 0, "No prompt character received");
      return 1;
    }
    if (ShowEcho) ShowDialogueByte(b);
    text[n++] = static_cast<char>(b);
    if (b == kPrompt) {
      prompt = true;
      break;
    }
  }
  text[n] = '\0';
  // The text is examined for the word whether or not the prompt came.
  for (int i = 0; i < n; ++i) text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  // The bound keeps memcmp within the bytes received; with fewer than five the loop does not run.
  for (int i = 0; i + 5 <= n; ++i) {
    if (std::memcmp(text + i, "ERROR", 5) == 0) BadEepromConf = 1;
  }
  if (!prompt) {
    AddCommErrMsg(Port, "GetWakeUpMsg", 0, "No prompt character received");
    return 1;
  }
  return 0;
}

int WakeUpSystem(int Port, int ShowEcho) {
  // GetWakeUpMsg only sets this flag, so without the reset an earlier banner's error would still
  // stand.
  BadEepromConf = 0;
  {
    DialogueColour colour(pc::WHITE);
    char text[64];
    std::snprintf(text, sizeof text, "\n\n\rWaking Up System on COM%1d....\n\n\r", Port);
    pc::cputs(text);
    if (FpLog != nullptr) std::fputs(text, FpLog);
  }
  SendBreak(Port, 1000);
  // Drops what collected before and during the break, so that it does not count towards the
  // banner's 500 bytes.
  ResetCommPort(Port);
  if (GetWakeUpMsg(Port, 500, ShowEcho) != 0) {
    AddCommErrMsg(Port, "WakeUpSystem", kErrCannotWakeUp, "");
    return 1;
  }
  return 0;
}

int GetCpuFirmwareVersion(float* FwVer, std::int16_t* SystType) {
  auto fail = [] {
    AddCommErrMsg(SerPort, "GetCpuFirmwareVersion", kErrCorrupted, "Getting CPU Firmware Version");
    return 1;
  };
  if (SendSerialActionCmd(SerPort, "Ver", 1) != 0) return fail();
  char line[101];
  if (GetSerialLine(SerPort, line, 100, 1) != 0) return fail();
  // The family is stored before the version is parsed, so SystType can change even when the call
  // then fails.
  if (std::strncmp(line, "JEX", 3) == 0) {
    *SystType = 0;
  } else if (std::strncmp(line, "QOR", 3) == 0) {
    *SystType = 1;
  } else if (std::strncmp(line, "VYN", 3) == 0) {
    *SystType = 2;
  }
  // The length test keeps line + 5 inside the string. In "VYN  2.5" the number starts at index 5,
  // which gives SystType 2 and FwVer 2.5.
  if (std::strlen(line) < 6 || std::sscanf(line + 5, "%f", FwVer) != 1) return fail();
  // Takes the prompt out of the ring, where the next command's echo check would otherwise meet it.
  if (GetSerialPrompt(SerPort, 200, 1) != 0) return fail();
  return 0;
}

int GetSystemVar(int Port, const char* VarName, void* VarBuff, std::uint16_t VarCapacity) {
  const std::string command = std::string("Get ") + VarName;
  const std::string failed = "Error Getting System Variable Structure: " + command;
  auto fail = [&](const std::string& msg) {
    AddCommErrMsg(Port, "GetSystemVar", 0, msg.c_str());
    return 1;
  };
  if (SendSerialCmd(Port, command.c_str(), 0, 1) != 0) return fail(failed);
  std::uint8_t field[2];
  if (ReadCommNbytes(Port, field, 2, kDialogueByteLimit) != 0) return fail(failed);
  // Low byte first: 0x0E, 0x00 gives 14, and less the two length and two checksum bytes that
  // leaves a structure of 10.
  const std::uint16_t length = static_cast<std::uint16_t>(field[0] | field[1] << 8);
  // The structure must be there and fit the caller's buffer.
  if (length < 4 || length - 4 > VarCapacity) return fail(failed);
  const int n = length - 4;
  auto* data = static_cast<std::uint8_t*>(VarBuff);
  // The bytes go straight into the caller's buffer, so after a failure it may hold part of a
  // structure or one with a bad checksum.
  if (n > 0 && ReadCommNbytes(Port, data, n, kDialogueByteLimit) != 0) return fail(failed);
  if (ReadCommNbytes(Port, field, 2, kDialogueByteLimit) != 0) return fail(failed);
  // Taken before the sums are compared, so that a bad checksum does not leave the prompt for the
  // next command.
  if (GetSerialPrompt(Port, 3, 1) != 0) return fail(failed);
  const std::uint16_t sum = static_cast<std::uint16_t>(field[0] | field[1] << 8);
  // The sum covers the structure alone, without the length field, and wraps at 16 bits.
  std::uint16_t expected = kCheckSumStart;
  for (int i = 0; i < n; ++i) expected = static_cast<std::uint16_t>(expected + data[i]);
  if (sum != expected) return fail(" Bad CheckSum getting System Variable Structure: " + command);
  return 0;
}

int LoadSystemVar(int Port, const char* VarName, const void* VarBuff, std::int16_t VarNbytes) {
  const std::string command = std::string("Load ") + VarName;
  const std::string failed = "Error Loading System Variable Structure: " + command;
  auto fail = [&] {
    AddCommErrMsg(Port, "LoadSystemVar", 0, failed.c_str());
    return 1;
  };
  // Refused before the command goes out, so that no load is announced without data to follow.
  if (VarNbytes < 0) return fail();
  if (SendSerialCmd(Port, command.c_str(), 0, 1) != 0) return fail();
  std::uint8_t field[2];
  // The length counts itself and the checksum: 100 bytes give 104, sent as 0x68, 0x00. The
  // largest, 32767 + 4 = 32771, still fits an unsigned 16-bit field.
  const auto length = static_cast<std::uint16_t>(VarNbytes + 4);
  field[0] = static_cast<std::uint8_t>(length);
  field[1] = static_cast<std::uint8_t>(length >> 8);
  if (SendSerialBuff(Port, field, 2, 0, 0) != 0) return fail();
  if (SendSerialBuff(Port, VarBuff, VarNbytes, 0, 0) != 0) return fail();
  const std::uint16_t sum = ComputeCheckSum(VarBuff, VarNbytes);
  field[0] = static_cast<std::uint8_t>(sum);
  field[1] = static_cast<std::uint8_t>(sum >> 8);
  if (SendSerialBuff(Port, field, 2, 0, 0) != 0) return fail();
  if (GetSerialPrompt(Port, 100, 1) != 0) return fail();
  return 0;
}

int InitVurEvov() {
  InitCommPort();
  if (OpenCommPort(SerPort, BaudRate, Parity, DataBits, StopBits, OverWriteEnable, XmtBuffSize, RecBuffSize) != 0) {
    AddErrMsg("InitVurEvov", "Insufficient Memory");
    return 1;
  }
  // Mode "w" empties an earlier log, whereas LogfetchMain appends to it.
  FpLog = std::fopen(pc::ResolveDosPath(LogFileName).c_str(), "w");
  if (FpLog == nullptr) {
    AddErrMsg("InitVurEvov", "CANNOT Open Log File");
    return 1;
  }
  return 0;
}

void FiniVurEvov() {
  CloseCommPort(SerPort);
  if (FpLog != nullptr) std::fclose(FpLog);
  // Without this a later ShowDialogueByte would write to a closed file, and a second call would
  // close it again.
  FpLog = nullptr;
}
