#include "platform/console_terminal.h"

#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/graphics/pc_charset.h"
#include "platform/terminal_mode.h"

namespace pc {

// The terminal's capabilities, copied out of its terminfo entry.
struct TerminalRenderer::Caps {
  std::string cup, clear, sgr0, setaf, setab, bold, blink, civis, cnorm;
  int colors = 0;
  bool xenl = false;  // the cursor waits at the right margin instead of wrapping at once
  int default_cols = 80, default_lines = 24;
  bool adds_cr = false;  // the terminal turns a line feed into CR LF itself
};

namespace {

std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

std::string Param(const std::string& cap, int a, int b = 0) {
  if (cap.empty()) return {};
  const char* s = tiparm(cap.c_str(), a, b);
  return s != nullptr ? std::string(s) : std::string();
}

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) to the terminal's (red 1,
// green 2, yellow 3, blue 4, ...).
constexpr int kAnsiColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::unique_ptr<TerminalRenderer> TerminalRenderer::Open(int fd, const char* term) {
  int err = 0;
  if (setupterm(term, fd, &err) != 0) return nullptr;  // OK is 0
  auto caps = std::make_unique<Caps>();
  caps->cup = Cap("cup");
  if (caps->cup.empty()) {
    if (TERMINAL* loaded = set_curterm(nullptr)) del_curterm(loaded);
    return nullptr;
  }
  caps->clear = Cap("clear");
  caps->sgr0 = Cap("sgr0");
  caps->setaf = Cap("setaf");
  caps->setab = Cap("setab");
  caps->bold = Cap("bold");
  caps->blink = Cap("blink");
  caps->civis = Cap("civis");
  caps->cnorm = Cap("cnorm");
  caps->colors = tigetnum("colors");
  caps->xenl = tigetflag("xenl") > 0;
  if (const int c = tigetnum("cols"); c > 0) caps->default_cols = c;
  if (const int l = tigetnum("lines"); l > 0) caps->default_lines = l;
  // Everything needed is copied out: the description itself goes.
  if (TERMINAL* loaded = set_curterm(nullptr)) del_curterm(loaded);
  termios t{};
  if (tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST) != 0 && (t.c_oflag & ONLCR) != 0) caps->adds_cr = true;
  return std::unique_ptr<TerminalRenderer>(new TerminalRenderer(fd, std::move(caps)));
}

TerminalRenderer::TerminalRenderer(int fd, std::unique_ptr<Caps> caps) : fd_(fd), caps_(std::move(caps)) {}

TerminalRenderer::~TerminalRenderer() { ClearTerminalFarewell(); }

bool TerminalRenderer::QuerySize(int* width, int* height) const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    *width = ws.ws_col;
    *height = ws.ws_row;
    return true;
  }
  *width = caps_->default_cols;
  *height = caps_->default_lines;
  return false;
}

void TerminalRenderer::Send() {
  last_ = out_;
  const char* p = out_.data();
  std::size_t n = out_.size();
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;  // a terminal that went away loses its picture, nothing else
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  out_.clear();
}

void TerminalRenderer::MoveTo(int x, int y) {
  if (at_x_ == x && at_y_ == y) return;
  out_ += Param(caps_->cup, y - 1, x - 1);
  at_x_ = x;
  at_y_ = y;
}

void TerminalRenderer::SetAttribute(std::uint8_t attr) {
  if (attr_ == attr) return;
  attr_ = attr;
  out_ += caps_->sgr0;
  if (caps_->colors < 8) return;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  if (fg >= 8 && caps_->colors < 16) out_ += caps_->bold;
  const int fg_index = kAnsiColor[fg & 7] + (fg >= 8 && caps_->colors >= 16 ? 8 : 0);
  out_ += Param(caps_->setaf, fg_index);
  out_ += Param(caps_->setab, kAnsiColor[bg]);
  if ((attr & 0x80) != 0) out_ += caps_->blink;
}

std::string TerminalRenderer::Farewell() const {
  // Below the last row shown, on a fresh line, in the terminal's own colours.
  std::string f = caps_->sgr0 + caps_->cnorm;
  const int last = std::min(rows_, kConsoleRows);
  f += Param(caps_->cup, last - 1, 0);
  f += caps_->adds_cr ? "\n" : "\r\n";
  return f;
}

void TerminalRenderer::Present(const ConsoleScreen& screen, int cursor_type) {
  last_.clear();
  int term_width = 0, term_height = 0;
  QuerySize(&term_width, &term_height);
  if (!drawn_ || term_width != columns_ || term_height != rows_) {
    columns_ = term_width;
    rows_ = term_height;
    drawn_ = true;
    attr_ = -1;
    out_ += caps_->sgr0;
    out_ += caps_->clear;
    // After the clear every cell shows a blank in the terminal's colours, which no
    // attribute here is, so every cell is drawn.
    shown_.fill(ConsoleCell{' ', 0xFF});
    at_x_ = 1;
    at_y_ = 1;
  }
  const int width = std::min(columns_, kConsoleColumns);
  const int height = std::min(rows_, kConsoleRows);
  // A terminal of fewer rows than the screen shows as many rows as fit, moved only as
  // far as it takes to keep the cursor in sight (a prompt on row 25 of an 80 x 24
  // terminal). When they move, every cell is drawn again in its new place.
  const int top = std::clamp(std::clamp(top_, screen.cursor_y() - height, screen.cursor_y() - 1), 0,
                             kConsoleRows - height);
  if (top != top_) {
    top_ = top;
    shown_.fill(ConsoleCell{' ', 0xFF});
  }
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x) {
      const ConsoleCell c = screen.At(x, y + top_);
      ConsoleCell& shown = shown_[static_cast<std::size_t>((y - 1) * kConsoleColumns + (x - 1))];
      if (shown.ch == c.ch && shown.attr == c.attr) continue;
      // The terminal's bottom-right cell, written where the cursor wraps at once,
      // would scroll the screen.
      if (x == columns_ && y == rows_ && !caps_->xenl) continue;
      MoveTo(x, y);
      SetAttribute(c.attr);
      AppendPcCharUtf8(out_, c.ch);
      shown = c;
      if (++at_x_ > columns_) at_x_ = at_y_ = 0;  // at the margin: where it is, is not sure
    }
  }
  const bool visible = cursor_type != 0;
  if (cursor_shown_ != static_cast<int>(visible)) {
    out_ += visible ? caps_->cnorm : caps_->civis;
    cursor_shown_ = visible;
  }
  const int cx = screen.cursor_x(), cy = screen.cursor_y() - top_;
  if (cx >= 1 && cx <= width && cy >= 1 && cy <= height) MoveTo(cx, cy);
  const std::string farewell = Farewell();
  SetTerminalFarewell(fd_, farewell.data(), farewell.size());
  if (!out_.empty()) Send();
}

void TerminalRenderer::Finish(const ConsoleScreen& screen) {
  Present(screen, 2);
  out_ += Farewell();
  at_x_ = at_y_ = 0;
  attr_ = -1;
  Send();
  ClearTerminalFarewell();
}

}  // namespace pc
