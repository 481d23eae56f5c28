// The text screen drawn on a terminal: the 80 x 25 cells in the terminal's top-left
// corner (on a terminal of fewer rows, as many rows as fit, down to the cursor's), PC
// characters as UTF-8, attributes as the terminal's colours, with the sequences that
// the terminal's terminfo entry gives. Only the cells that changed since
// the last update are sent, so a slow line does not spend its time redrawing.
//
// The terminal's own screen is used (no alternate screen), so the last picture stays
// when the program ends; Finish leaves the cursor on a fresh line below it, colours
// reset and the cursor visible. Should a fatal signal end the program instead, the same
// farewell is written by the terminal restorer (platform/terminal_mode.h).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/console_screen.h"

namespace pc {

class TerminalRenderer {
 public:
  // The terminal on `fd`, described by `term` (TERM when null). Null when the
  // description cannot be found or cannot place the cursor (a dumb terminal).
  static std::unique_ptr<TerminalRenderer> Open(int fd, const char* term = nullptr);
  ~TerminalRenderer();
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  // Sends what changed; the first call (and one after the terminal's size changed)
  // clears the terminal and draws every cell. `cursor_type` as setcursortype takes it.
  void Present(const ConsoleScreen& screen, int cursor_type);
  // Present, then the farewell.
  void Finish(const ConsoleScreen& screen);

  // For tests: the bytes the last Present or Finish sent.
  const std::string& last_sent() const { return last_; }

 private:
  struct Caps;
  TerminalRenderer(int fd, std::unique_ptr<Caps> caps);

  void Send();
  void MoveTo(int x, int y);
  void SetAttribute(std::uint8_t attr);
  std::string Farewell() const;
  bool QuerySize(int* width, int* height) const;

  int fd_;
  std::unique_ptr<Caps> caps_;
  std::array<ConsoleCell, kConsoleColumns * kConsoleRows> shown_{};
  bool drawn_ = false;
  int columns_ = 0, rows_ = 0;   // the terminal's size at the last full draw
  int top_ = 0;                  // screen rows above the terminal's first (a short terminal)
  int at_x_ = 0, at_y_ = 0;      // the terminal's cursor; 0 when not known
  int attr_ = -1;                // the attribute the terminal writes in; -1 not known
  int cursor_shown_ = -1;        // 1 visible, 0 hidden, -1 not known
  std::string out_;
  std::string last_;
};

}  // namespace pc
