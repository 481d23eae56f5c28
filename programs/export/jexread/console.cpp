#include "programs/export/jexread/console.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "platform/std_input.h"

namespace jexport {
namespace {

void WriteStdout(std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a console that cannot be written loses its text, nothing else
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

Console::Console() : Console(WriteStdout, ::isatty(STDOUT_FILENO) == 1, SteadySeconds) {}

Console::Console(Writer writer, bool terminal, Clock clock)
    : writer_(std::move(writer)), terminal_(terminal), clock_(std::move(clock)) {}

Console::~Console() { Flush(); }

void Console::Emit(std::string_view text) {
  out_.append(text);
  const auto nl = text.rfind('\n');
  if (nl == std::string_view::npos)
    column_ += static_cast<int>(text.size());
  else
    column_ = static_cast<int>(text.size() - nl - 1);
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
  mark_column_ = column_;
  counter_marked_ = true;
  counter_drawn_ = false;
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
  char text[32];
  const int n = std::snprintf(text, sizeof text, " %lld", static_cast<long long>(counter_));
  if (terminal_ && counter_marked_) {
    // Back to the start of the line, then forward to the mark: the line never scrolls
    // between the mark and the counter, so the row is the current one.
    char move[24];
    int m = std::snprintf(move, sizeof move, "\r");
    if (mark_column_ > 0) m = std::snprintf(move, sizeof move, "\r\x1b[%dC", mark_column_);
    out_.append(move, static_cast<std::size_t>(m));
    column_ = mark_column_;
  }
  counter_drawn_ = true;
  Emit(std::string_view(text, static_cast<std::size_t>(n)));
}

void Console::Flush() {
  if (counter_pending_) DrawCounter();
  if (!out_.empty()) {
    writer_(out_);
    out_.clear();
  }
}

void WaitForUserToProceed(Console& console) {
  console.Print("\n\n                                               <Press ENTER to proceed>");
  console.Flush();
  pc::DiscardStandardInput();
  (void)pc::ReadStandardInputChar();
}

}  // namespace jexport
