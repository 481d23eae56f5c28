#include "programs/export/jexread/console.h"

#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "platform/console.h"
#include "platform/std_input.h"

namespace jexport {
namespace {

void WriteStdout(std::string_view text) { pc::StdWrite(text.data(), text.size()); }

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

Console::Console() : Console(WriteStdout, ::isatty(STDOUT_FILENO) == 1, SteadySeconds, pc::StdFlush) {}

Console::Console(Writer writer, bool terminal, Clock clock) : Console(std::move(writer), terminal, std::move(clock), [] {}) {}

Console::Console(Writer writer, bool terminal, Clock clock, std::function<void()> flush)
    : writer_(std::move(writer)), terminal_(terminal), clock_(std::move(clock)), flush_(std::move(flush)) {}

Console::~Console() { Flush(); }

void Console::Emit(std::string_view text) {
  out_.append(text);
  if (out_.size() >= kFlushAt) {
    writer_(out_);
    out_.clear();
  }
}

void Console::Print(std::string_view text) {
  if (counter_pending_) DrawCounter();
  counter_marked_ = false;
  Emit(text);
}

void Console::Printf(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof buf) {
    Print(std::string_view(buf, static_cast<std::size_t>(n)));
    return;
  }
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.pop_back();
  Print(big);
}

void Console::MarkCounter() {
  if (counter_pending_) DrawCounter();
  counter_marked_ = true;
  counter_drawn_ = false;
  drawn_length_ = 0;
}

void Console::Redraw() {
  // The exporters update once per run of records read, so the clock is read each time:
  // a slow disk still sees the counter move.
  const double now = clock_();
  if (!counter_drawn_ || now - last_draw_ >= 1.0 / kRedrawsPerSecond) {
    DrawCounter();
    last_draw_ = now;
    writer_(out_);
    out_.clear();
  }
}

void Console::DrawCounter() {
  counter_pending_ = false;
  char text[48];
  int n = std::snprintf(text, sizeof text, " %lld", static_cast<long long>(counter_));
  if (terminal_ && counter_marked_ && drawn_length_ > 0) {
    // Back over the value shown (the line has not moved since); a shorter value, which
    // the exporters never give, is padded to cover it whole.
    out_.append(drawn_length_, '\b');
    while (static_cast<std::size_t>(n) < drawn_length_) text[n++] = ' ';
  }
  counter_drawn_ = true;
  drawn_length_ = static_cast<std::size_t>(n);
  Emit(std::string_view(text, static_cast<std::size_t>(n)));
}

void Console::Flush() {
  if (counter_pending_) DrawCounter();
  if (!out_.empty()) {
    writer_(out_);
    out_.clear();
  }
  flush_();
}

void WaitForUserToProceed(Console& console) {
  // Type-ahead goes first, so the terminal already reads keys as the program takes them
  // (raw mode) when the prompt appears: an Enter or a Ctrl-C typed at once is not taken
  // by the terminal's own line editing.
  pc::DiscardStandardInput();
  console.Print("\n\n                                               <Press ENTER to proceed>");
  console.Flush();
  (void)pc::ReadStandardInputChar();
}

}  // namespace jexport
