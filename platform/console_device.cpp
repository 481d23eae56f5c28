#include "platform/console_device.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/console_terminal.h"
#include "platform/graphics/pc_charset.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace pc {

namespace {

// The BIOS bell, as the graphics text cells sound it too.
constexpr unsigned kBellHz = 800;
constexpr long long kBellMs = 100;

// Between two screen updates sent while the program writes on, so that a program that
// writes fast does not spend its time redrawing.
constexpr long long kPresentIntervalMs = 40;
constexpr long long kSizeCheckIntervalMs = 500;
// Between two screen updates sent at keyboard polls: a frame at 60 Hz.
constexpr long long kPollPresentIntervalMs = 16;

long long SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ConsoleOutput ConsoleDevice::FromEnvironment(bool headless) {
  const char* env = std::getenv("PCSIM_CONSOLE");
  if (env != nullptr && std::strcmp(env, "headless") == 0) headless = true;
  if (isatty(STDOUT_FILENO) != 1) return ConsoleOutput::kStream;
  return headless ? ConsoleOutput::kHeadless : ConsoleOutput::kTerminal;
}

ConsoleDevice::ConsoleDevice(ConsoleOutput output, int fd) : output_(output), fd_(fd) {
  termios t{};
  onlcr_ = tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST) != 0 && (t.c_oflag & ONLCR) != 0;
}

ConsoleDevice::~ConsoleDevice() { Finish(); }

void ConsoleDevice::WriteFd(const char* bytes, std::size_t n) {
  // Whatever the C library still holds for the same descriptor goes first.
  if (fd_ == STDOUT_FILENO) std::fflush(stdout);
  if (n > 0) at_line_start_ = bytes[n - 1] == '\n';
  while (n > 0) {
    const ssize_t w = ::write(fd_, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // an output that cannot be written loses its text, nothing else
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

void ConsoleDevice::Sound() { RecordTone(kBellHz, kBellMs); }

void ConsoleDevice::TakeScreen() {
  if (full_screen_ || finished_ || no_renderer_) return;
  if (output_ == ConsoleOutput::kTerminal) {
    renderer_ = TerminalRenderer::Open(fd_);
    if (!renderer_) {
      // A terminal that cannot place the cursor (a dumb one, a TERM without a
      // description) keeps the stream: what the program writes goes on in line.
      no_renderer_ = true;
      return;
    }
  }
  full_screen_ = true;
  Present(true);
}

// Text in line on a terminal: PC characters as UTF-8; CR, LF and backspace as they are.
void ConsoleDevice::WriteInLine(const char* bytes, std::size_t n) {
  line_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == '\a') continue;
    if (c == '\r' || c == '\n' || c == '\b') {
      line_ += static_cast<char>(c);
    } else {
      AppendPcCharUtf8(line_, c);
    }
  }
  WriteFd(line_.data(), line_.size());
}

void ConsoleDevice::WriteStd(const char* bytes, std::size_t n) {
  const bool in_line = output_ == ConsoleOutput::kTerminal && !full_screen_;
  line_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(bytes[i]);
    if (c == '\n') {
      // A DOS text stream ends its lines with CR LF.
      screen_.PutTeletype('\r');
      screen_.PutTeletype('\n');
      if (in_line) line_ += onlcr_ ? "\n" : "\r\n";
      continue;
    }
    const int column = screen_.cursor_x();
    const bool bell = screen_.PutTeletype(c);
    if (bell && output_ != ConsoleOutput::kStream) Sound();
    if (!in_line) continue;
    switch (c) {
      case '\a': break;
      case '\r': case '\b': line_ += static_cast<char>(c); break;
      case '\t': {
        const int to = screen_.cursor_x() > column ? screen_.cursor_x() : kConsoleColumns + 1;
        line_.append(static_cast<std::size_t>(to - column), ' ');
        break;
      }
      default: AppendPcCharUtf8(line_, c); break;
    }
  }
  switch (output_) {
    case ConsoleOutput::kStream: WriteFd(bytes, n); break;
    case ConsoleOutput::kTerminal:
      if (in_line) {
        WriteFd(line_.data(), line_.size());
      } else {
        Present(false);
      }
      break;
    case ConsoleOutput::kHeadless: break;
  }
}

void ConsoleDevice::WriteConsole(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (screen_.PutConsole(static_cast<std::uint8_t>(bytes[i])) && output_ != ConsoleOutput::kStream) Sound();
  if (output_ == ConsoleOutput::kTerminal && !full_screen_) {
    WriteInLine(bytes, n);
    return;
  }
  Present(false);
}

void ConsoleDevice::Present(bool now) {
  if (!renderer_ || finished_) return;
  const long long ms = SteadyMs();
  if (!now && ms - last_present_ms_ < kPresentIntervalMs) return;
  // A program that polls the keyboard in a loop presents at every poll: with nothing
  // new the terminal is only asked now and then whether its size changed.
  const Shown shown{screen_.changes(), screen_.cursor_x(), screen_.cursor_y(), cursor_type_};
  if (shown == shown_ && ms - last_present_ms_ < kSizeCheckIntervalMs) return;
  last_present_ms_ = ms;
  shown_ = shown;
  renderer_->Present(screen_, cursor_type_);
}

void ConsoleDevice::PresentAtPoll() {
  if (!renderer_ || finished_) return;
  if (SteadyMs() - last_present_ms_ < kPollPresentIntervalMs) return;
  Present(true);
}

void ConsoleDevice::Finish() {
  if (finished_) return;
  if (renderer_) {
    renderer_->Finish(screen_);
  } else if (output_ == ConsoleOutput::kTerminal && !full_screen_ && !at_line_start_) {
    WriteFd(onlcr_ ? "\n" : "\r\n", onlcr_ ? 1 : 2);  // the shell's prompt on a fresh line
  }
  finished_ = true;
}

ConsoleDevice& Console() { return Machine::Current().console(); }

}  // namespace pc
