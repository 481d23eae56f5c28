/*
 * Reads the first line of JEXSROUT.DEF into the serial output globals: port, baud rate, then
 * format. Port and rate are stored before they are checked, so after a return of 1 they may hold
 * refused values, while OutputFormat changes only when its word is recognised.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "drivers/serial/comm.h"
#include "probe/jex_io_errors.h"
#include "probe/run_definitions.h"
#include "util/regular_file.h"
#include "util/text_read.h"

namespace {

constexpr const char* kSerialFile = "JEXSROUT.DEF";
constexpr int kDefLineSize = 80;  // 79 characters a line

// A decimal number at the start of `word`, 0 when there is none; beyond `lo`..`hi` it
// is taken as the nearest of them (no such value passes the checks anyway).
long long WordNumber(const char* word, long long lo, long long hi) {
  char* end = nullptr;
  const long long v = std::strtoll(word, &end, 10);
  if (end == word) return 0;
  // Limiting before the caller narrows the value matters: port 65537 would wrap to 1 and pass as
  // COM1, but limited to 32767 it is refused.
  return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

int LoadSerialOutputDef() {
  std::FILE* fp = OpenDosFileForReading(kSerialFile);
  if (!fp) {
    AddJexIOErrMsg(kJexCannotOpen, kSerialFile, "",
                   "This file specifies COM port and baudrate for serial data output");
    return 1;
  }
  char line[kDefLineSize];
  const bool read = ReadTextLine(fp, line, sizeof line);
  std::fclose(fp);
  if (!read) {
    AddJexIOErrMsg(kJexEmptyFile, kSerialFile, "", "");
    return 1;
  }
  const int max = static_cast<int>(std::strlen(line));
  char word[kDefLineSize];
  int at = GetWord(line, word, max);
  OutputPort = static_cast<std::int16_t>(WordNumber(word, std::numeric_limits<std::int16_t>::min(),
                                                    std::numeric_limits<std::int16_t>::max()));
  at += GetWord(line + at, word, max);
  OutputBaudRate = static_cast<std::int32_t>(WordNumber(word, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
  // The port test stands apart from CheckSerialParams, so a port above 2 is refused whatever that
  // call returns.
  if (CheckSerialParams(OutputPort, OutputBaudRate, 0, 8, 2) != 0 || OutputPort > 2) {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, "Invalid COM port #, or Baudrate ");
    return 1;
  }
  // A missing format word matches neither name and is reported as an invalid format; there is no
  // default.
  GetWord(line + at, word, max);
  if (std::strcmp(word, "BINARY") == 0) {
    OutputFormat = 0;
  } else if (std::strcmp(word, "ASCII") == 0) {
    OutputFormat = 1;
  } else {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, "Invalid format specification. Use BINARY or ASCII");
    return 1;
  }
  return 0;
}
