// Bytes from a terminal in raw mode turned into PC key words. Pure: bytes in, key words
// out, no I/O, so that it can be fed a sequence split at any point.
//
// Understood (the forms of xterm and the terminals that follow it, the Linux console and
// rxvt):
//   ESC [ A/B/C/D, ESC O A/B/C/D        Up, Down, Right, Left
//   ESC [ H/F, ESC O H/F, ESC [ 1~ 7~ / 4~ 8~   Home / End
//   ESC [ 2~ 3~ 5~ 6~                   Ins, Del, PgUp, PgDn
//   ESC O P..S, ESC [ 11~..15~, ESC [ [ A..E   F1-F4 / F1-F5
//   ESC [ 15~ 17~..21~ 23~ 24~          F5, F6-F10, F11, F12
//   ESC [ 1;m X, ESC [ n;m ~            the same with xterm's modifier m (1 + 1 Shift,
//                                       + 2 Alt, + 4 Ctrl, + 8 Meta taken as Alt)
//   ESC [ n $ / ^ / @                   rxvt's Shift / Ctrl / Ctrl+Shift forms
//   ESC [ a..d, ESC O a..d              rxvt's Shift / Ctrl with cursor keys
//   ESC [ Z                             Shift+Tab
//   ESC x                               Alt+x for a letter, digit, '-', '=', Backspace, Enter
//   ESC ESC [ ..., ESC ESC O ...        Alt with the key of the sequence
//   ESC, then nothing (Idle)            Esc
//   CR, DEL or BS, TAB, 1-26            Enter, Backspace, Tab, Ctrl+letter
// Unknown sequences are dropped whole; UTF-8 characters beyond ASCII are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class TerminalKeyDecoder {
 public:
  // Decodes what `bytes` completes; a sequence that may still go on is kept for the
  // next call. Key words are appended to `keys`.
  void Feed(std::string_view bytes, std::vector<std::uint16_t>& keys);
  // No more bytes came within the terminal's escape time: what is held is complete as
  // it stands (a lone ESC is the Esc key).
  void Idle(std::vector<std::uint16_t>& keys);
  // True while part of a sequence is held.
  bool Pending() const { return !held_.empty(); }

 private:
  void Decode(bool idle, std::vector<std::uint16_t>& keys);
  std::string held_;
};

}  // namespace pc
