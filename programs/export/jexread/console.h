// The exporters' console: formatted text to the standard output, an in-place progress
// counter, and the programs' own prompt. All console text goes through one Console, which
// hands it to the platform's standard output (pc::StdWrite): a pipe or a file gets the
// bytes unchanged, a terminal gets PC characters as it shows them (0xF8 as a degree sign).
//
// The counter stands where MarkCounter left the cursor; each UpdateCounter puts " %ld" of
// its value there. Updates are coalesced: a terminal is redrawn at most kRedrawsPerSecond
// times a second (backspaces over the previous value, as a teletype redraws), and any
// other output gets the counter once, at its final value, when the next
// text is printed or the console is flushed. Either way the text on the screen at the
// end is what drawing every update would have left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace jexport {

class Console {
 public:
  using Writer = std::function<void(std::string_view)>;
  using Clock = std::function<double()>;  // seconds, any origin

  static constexpr int kRedrawsPerSecond = 25;

  // The platform's standard output; a terminal when isatty says so.
  Console();
  // For tests: bytes go to `writer`, `terminal` selects the redrawing, `clock` paces it.
  Console(Writer writer, bool terminal, Clock clock);
  // The same with `flush` run at every Flush (the platform's StdFlush).
  Console(Writer writer, bool terminal, Clock clock, std::function<void()> flush);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void Print(std::string_view text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Remembers the cursor's place for the counter.
  void MarkCounter();
  // Shows " <value>" at the remembered place (coalesced, see above).
  void UpdateCounter(std::int64_t value) {
    counter_ = value;
    counter_pending_ = true;
    if (terminal_) Redraw();
  }

  // Draws a pending counter, hands everything to the writer and the writer's output on.
  void Flush();

 private:
  void Redraw();
  void Emit(std::string_view text);
  void DrawCounter();

  Writer writer_;
  bool terminal_;
  Clock clock_;
  std::function<void()> flush_;
  std::string out_;
  bool counter_marked_ = false;  // nothing was printed since the mark
  bool counter_pending_ = false;
  std::int64_t counter_ = 0;
  bool counter_drawn_ = false;
  std::size_t drawn_length_ = 0;  // of the counter's text on the screen
  double last_draw_ = 0;
};

// The export programs' prompt: "\n\n", 47 blanks and "<Press ENTER to proceed>"; then
// whatever the standard input holds buffered is discarded and one character is read from
// it (on a terminal that returns when a line is ended with Enter; at the end of the input
// at once).
void WaitForUserToProceed(Console& console);

}  // namespace jexport
