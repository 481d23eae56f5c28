// The text dialogue with the instrument's command interpreter: waking it with a line
// break, sending commands with a check of every echoed character, reading reply lines
// and the prompt '>' with time-outs, the firmware version query, and the framed
// exchange of named system variables.
//
// Everything polls the serial driver (drivers/serial/comm.h); a read of one byte gives
// up after 15000 idle polls of a millisecond. Routines return 0 for success and 1 for
// failure, adding entries to the error list (comm_errors.h) as they fail. With
// `ShowEcho` every byte received is written to the console (putch, in yellow; the
// wake-up banner in white) and to the log file when one is open. Every routine leaves the
// text colour light grey.
#pragma once

#include <cstdint>
#include <cstdio>

// Port settings; the main program sets the port and both rates from its command line.
extern std::int16_t SerPort;            // 1 or 2
extern std::int32_t BaudRate;           // the instrument's switch rate
extern std::int32_t RecorderBaudRate;   // the rate of the recorder work
extern std::int16_t Parity;
extern std::int16_t DataBits;
extern std::int16_t StopBits;
extern std::int16_t OverWriteEnable;
extern std::uint16_t XmtBuffSize;
extern std::uint16_t RecBuffSize;
extern const char* LogFileName;

// The log of a run, or nullptr while none is open.
extern std::FILE* FpLog;

// The last command given (without its carriage return); commands are at most 39
// characters.
constexpr std::size_t kLastSerialCmdSize = 40;
extern char LastSerialCmd[kLastSerialCmdSize];
// 1 when the last wake-up text held "ERROR" in any case; nothing acts on it.
extern std::int16_t BadEepromConf;

// How many idle polls of 1 ms one byte of the dialogue may take.
constexpr std::uint16_t kDialogueByteLimit = 15000;

// Writes one received byte where the echo goes: the console and the open log.
void ShowDialogueByte(std::uint8_t byte);

// Reads bytes into buff until EndChar has been stored or MaxNbytes bytes have been, then
// a NUL (buff holds MaxNbytes + 1). A time-out fails (2001). Reaching MaxNbytes is
// success; the rest stays in the receive ring.
int GetSerialStringUpToChar(int Port, char* buff, std::int8_t MaxNbytes, std::uint8_t EndChar, int ShowEcho);
// A line up to and with its line feed; a failure adds 2004 after the reader's 2001.
int GetSerialLine(int Port, char* buff, std::int8_t MaxNbytes, int ShowEcho);
// Drops bytes until '>' or MaxBytes of them; no '>' adds "No prompt character received".
int GetSerialPrompt(int Port, int MaxBytes, int ShowEcho);
// As GetSerialPrompt, and an 'O' and after it a 'K' must come before the '>'.
int GetSerialPromptAndCheckOK(int Port, int MaxBytes, int ShowEcho);

// Sends Nbytes one at a time; with CheckEcho each must come back before the next is sent
// (a time-out or another byte fails at once, the rest unsent); without it 5 ms pass
// after each byte.
int SendSerialBuff(int Port, const void* buff, int Nbytes, int CheckEcho, int ShowEcho);
// Sends Cmd and a carriage return, checks the echo, takes the line feed, reads the reply
// line, which must begin "OK" or "Default", and with WaitForPrompt the prompt. A
// command longer than 39 characters is refused and nothing is sent.
int SendSerialCmd(int Port, const char* Cmd, int WaitForPrompt, int ShowEcho);
// Sends Cmd and a carriage return with the echo check and takes the line feed; the
// answer stays in the receive ring. The same limit of 39 characters.
int SendSerialActionCmd(int Port, const char* Cmd, int ShowEcho);

// A break of 1000 ms, a flush, and the banner up to its prompt within 500 bytes.
int WakeUpSystem(int Port, int ShowEcho);
int GetWakeUpMsg(int Port, int MaxBytes, int ShowEcho);

// "Ver": the family code (JEX 0, QOR 1, VYN 2; another leaves SystType) and the version
// from the line's sixth character, on SerPort.
int GetCpuFirmwareVersion(float* FwVer, std::int16_t* SystType);

// The binary system-variable exchange: length (structure + 4), structure, checksum.
// GetSystemVar stores at most VarCapacity bytes and fails, reading nothing more, for a
// length below 4 or a structure longer than VarCapacity. LoadSystemVar sends VarNbytes
// (0 to 32767) bytes.
int GetSystemVar(int Port, const char* VarName, void* VarBuff, std::uint16_t VarCapacity);
int LoadSystemVar(int Port, const char* VarName, const void* VarBuff, std::int16_t VarNbytes);

// Resets the driver's table, opens SerPort with the settings and creates the log anew;
// 0, or 1 with an entry. FiniVurEvov closes both.
int InitVurEvov();
void FiniVurEvov();
