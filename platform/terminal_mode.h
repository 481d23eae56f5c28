// Raw mode for the terminal that the keyboard reads, restored on every way out.
//
// Raw here means: no line editing and no echo; no signal keys (Ctrl+C, Ctrl+Z, Ctrl+\)
// and no flow control (Ctrl+S, Ctrl+Q), so that these reach the program as keys; CR is
// not turned into LF. Output processing stays as it was, so "\n" still starts a line.
// The saved settings are put back by the guard's destruction, by pc::Exit, by a normal
// end of the process (exit or return from main) and by a fatal signal (after which the
// signal takes its course as before).
#pragma once

namespace pc {

// A full-screen display's farewell (its colours reset, the cursor shown and on a fresh
// line below the picture): up to 255 bytes written to `fd` when a fatal signal ends the
// program, after the settings are put back. The latest call replaces the earlier one.
void SetTerminalFarewell(int fd, const char* bytes, unsigned long n);
void ClearTerminalFarewell();

class RawTerminalMode {
 public:
  // Puts the terminal on `fd` into raw mode. active() is false when `fd` is not a
  // terminal or its settings cannot be changed; nothing is changed then.
  explicit RawTerminalMode(int fd);
  ~RawTerminalMode();
  RawTerminalMode(const RawTerminalMode&) = delete;
  RawTerminalMode& operator=(const RawTerminalMode&) = delete;

  bool active() const { return active_; }
  // The terminal turned CR into LF before raw mode (ICRNL): what was typed before then
  // and is still waiting holds LF for Enter.
  bool typed_ahead_has_lf_for_cr() const { return icrnl_; }
  // Puts the saved settings back now (also done on destruction).
  void Restore();

 private:
  bool active_ = false;
  bool icrnl_ = false;
  int cleanup_token_ = 0;
};

}  // namespace pc
