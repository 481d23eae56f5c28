// The console as the machine owns it: the text screen (platform/console_screen.h) and
// where it shows (platform/console.h tells the rules). For the platform's own use; programs
// call the functions of platform/console.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/console_screen.h"

namespace pc {

class TerminalRenderer;

class ConsoleDevice {
 public:
  // What PCSIM_CONSOLE and standard output ask for: headless when PCSIM_CONSOLE is
  // "headless" (or `headless` is true) and standard output is a terminal; the stream when
  // standard output is not a terminal; the terminal otherwise.
  static ConsoleOutput FromEnvironment(bool headless = false);

  ConsoleDevice(ConsoleOutput output, int fd);
  ~ConsoleDevice();
  ConsoleDevice(const ConsoleDevice&) = delete;
  ConsoleDevice& operator=(const ConsoleDevice&) = delete;

  ConsoleScreen& screen() { return screen_; }
  ConsoleOutput output() const { return output_; }
  bool full_screen() const { return full_screen_; }

  // A screen call: from now on the full screen is shown (on a terminal).
  void TakeScreen();
  // Bytes of the standard output stream ('\n' is a line end, as a DOS text stream
  // writes it) and of console output.
  void WriteStd(const char* bytes, std::size_t n);
  void WriteConsole(const char* bytes, std::size_t n);

  // Shows what changed; `now` when the program is about to wait (a keyboard poll, a
  // flush), otherwise at most every few tens of milliseconds.
  void Present(bool now);
  // Present for a keyboard poll: what changed is sent, but not more often than once a
  // frame, so that a program polling in a loop while it writes fast (a terminal under a
  // stream of bytes) does not spend its time redrawing. A program that waits for a key
  // presents at once (Present(true)).
  void PresentAtPoll();
  // The end of the run: the last screen shown, left visible, the terminal's cursor on a
  // fresh line below it. Idempotent; also done on destruction.
  void Finish();

  void set_cursor_type(int type) { cursor_type_ = type; }

  // getch's second half of an extended key.
  int pending_scan = -1;

 private:
  void WriteFd(const char* bytes, std::size_t n);
  void WriteInLine(const char* bytes, std::size_t n);
  void Sound();

  ConsoleScreen screen_;
  ConsoleOutput output_;
  int fd_;
  bool full_screen_ = false;
  bool onlcr_ = false;  // the terminal turns "\n" into CR LF itself
  bool finished_ = false;
  bool no_renderer_ = false;   // the terminal cannot be drawn on: everything stays in line
  bool at_line_start_ = true;  // the last byte written was a line feed (or none was)
  int cursor_type_ = 2;
  std::unique_ptr<TerminalRenderer> renderer_;
  std::string line_;  // translated bytes for the terminal, written per call
  long long last_present_ms_ = 0;
  // What the last picture sent showed.
  struct Shown {
    std::uint64_t changes = ~std::uint64_t{0};
    int x = 0, y = 0, cursor_type = -1;
    bool operator==(const Shown&) const = default;
  };
  Shown shown_;
};

// The current machine's console.
ConsoleDevice& Console();

}  // namespace pc
