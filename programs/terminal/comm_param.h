// TTYLINK's serial settings, kept between runs in "TTYLINK.SET" in the current
// directory: the record's 30 bytes, little-endian, with no header and no checksum.
//
//   offset size field            meaning
//    0     2    serPort          COM port number, signed
//    2     4    baudRate         signed
//    6     2    parity           the driver's parity code 0-4 (none, odd, even, mark, space)
//    8     2    dataBits         7 or 8
//   10     2    stopBits         1 or 2
//   12     2    overWriteEnable  handed to the driver at open
//   14     2    xmtBuffSize      unsigned transmit ring size
//   16     2    recBuffSize      unsigned receive ring size
//   18     4    fpLog            where the DOS build kept the open log stream: 0 in the file
//   22     4    fileNameLog      where it kept the log's name: 0 in the file
//   26     2    logActive        1 when a log was open at exit; cleared after loading
//   28     2    logFormat        kept as read, not used otherwise
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct CommParamType {
  std::int16_t serPort = 0;
  std::int32_t baudRate = 0;
  std::int16_t parity = 0;
  std::int16_t dataBits = 0;
  std::int16_t stopBits = 0;
  std::int16_t overWriteEnable = 0;
  std::uint16_t xmtBuffSize = 0;
  std::uint16_t recBuffSize = 0;
  std::uint32_t fpLog = 0;        // the log itself lives in LogFile (log_file.h)
  std::uint32_t fileNameLog = 0;  // likewise its name
  std::int16_t logActive = 0;
  std::int16_t logFormat = 0;
  friend bool operator==(const CommParamType&, const CommParamType&) = default;
};

namespace comm_param_layout {
constexpr std::size_t kSerPort = 0;
constexpr std::size_t kBaudRate = 2;
constexpr std::size_t kParity = 6;
constexpr std::size_t kDataBits = 8;
constexpr std::size_t kStopBits = 10;
constexpr std::size_t kOverWriteEnable = 12;
constexpr std::size_t kXmtBuffSize = 14;
constexpr std::size_t kRecBuffSize = 16;
constexpr std::size_t kFpLog = 18;
constexpr std::size_t kFileNameLog = 22;
constexpr std::size_t kLogActive = 26;
constexpr std::size_t kLogFormat = 28;
constexpr std::size_t kSize = 30;
static_assert(kSize == 30, "TTYLINK.SET holds 30 bytes");
static_assert(kLogFormat + 2 == kSize, "the fields fill the record");
}  // namespace comm_param_layout

using CommParamBytes = std::array<std::uint8_t, comm_param_layout::kSize>;

constexpr const char* kCommParamFileName = "TTYLINK.SET";

// The defaults: every field zero, then COM1, 9600 baud, no parity, 8 data bits, 1 stop
// bit, overwrite on, rings of 1024 bytes each.
CommParamType DefaultCommParam();

CommParamBytes EncodeCommParam(const CommParamType& p);
CommParamType DecodeCommParam(const CommParamBytes& bytes);

// True when the fields that index a table or size the port's memory can be used: a port
// 1 to 4, a parity code 0 to 4, rings of at least 10 bytes and at most 63000 together.
// The baud rate, data and stop bits are not judged here: a port that refuses them says
// so when it opens, and the setup window sets them right.
bool CommParamUsable(const CommParamType& p);

// The settings as the program starts with them: the file's 30 bytes with fpLog,
// fileNameLog and logActive cleared; the defaults when the file does not open as a
// regular file, holds fewer than 30 bytes, or holds settings that CommParamUsable
// refuses (the settings window cannot mend the ring sizes, and they would be saved
// back at exit).
CommParamType LoadCommParam(const char* dos_name = kCommParamFileName);

// Writes the 30 bytes as a new "TTYLINK.SET"; an earlier file is replaced only by a
// complete one. False when it cannot be written (the settings are then lost, as the
// program's user expects of a disk that takes nothing).
bool SaveCommParam(const CommParamType& p, const char* dos_name = kCommParamFileName);

// The letter the settings window shows for a parity code: N, O, E, H, L; '?' outside 0-4.
char ParityLetter(int parity);
