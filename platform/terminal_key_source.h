// The terminal as a source of keys for the BIOS keyboard: raw mode on its file
// descriptor for as long as the source lives, its bytes decoded into key words.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/terminal_keys.h"
#include "platform/terminal_mode.h"

namespace pc {

class TerminalKeySource {
 public:
  // How long the rest of an escape sequence may take to arrive before what came is
  // taken as it stands (a lone ESC is then the Esc key).
  static constexpr int kEscapeTimeMs = 25;

  // Takes raw mode on `fd`; active() is false when `fd` is not a terminal.
  explicit TerminalKeySource(int fd);

  bool active() const { return mode_.active(); }
  // True once the terminal has gone away (end of file or a read error).
  bool closed() const { return closed_; }

  // Reads what the terminal holds, without waiting except for the rest of a sequence
  // already begun, and appends the keys to `keys`.
  void Poll(std::vector<std::uint16_t>& keys);

 private:
  // Reads what is there within `timeout_ms`; false when nothing came.
  bool ReadAvailable(int timeout_ms, std::vector<std::uint16_t>& keys);

  int fd_;
  RawTerminalMode mode_;
  // Bytes typed before raw mode and still waiting: the terminal's line discipline made an
  // Enter among them a line feed, which is given back as the Enter it was.
  int typed_ahead_ = 0;
  TerminalKeyDecoder decoder_;
  bool closed_ = false;
};

}  // namespace pc
