// Command files ".CMD": DOS text files whose bytes go to the instrument as typed, each
// line end as a carriage return.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "programs/terminal/dos_text.h"

constexpr const char* kCommandFileExtension = ".CMD";

// A command file read as a DOS text stream (CR LF as LF, Ctrl+Z the end).
class CommandFile {
 public:
  CommandFile() = default;
  ~CommandFile();
  CommandFile(const CommandFile&) = delete;
  CommandFile& operator=(const CommandFile&) = delete;

  // Opens the DOS name for reading; only a regular file opens (a named pipe or a device
  // is refused, as a missing file is). False when it does not open.
  bool Open(const std::string& dos_name);
  // The next byte as the text stream reads it; false at the end of the file (or when
  // it can no longer be read).
  bool Next(char* c);

 private:
  void Fill();

  std::FILE* file_ = nullptr;
  DosTextDecoder decoder_;
  std::string decoded_;
  std::size_t next_ = 0;
  bool file_done_ = false;
};

// What goes to the line for a byte of a command file: a line feed becomes a carriage
// return, everything else is sent as it is.
inline std::uint8_t CommandByteToSend(char c) { return c == '\n' ? '\r' : static_cast<std::uint8_t>(c); }
