/*
 * Keeps the text screen as an array of character and attribute cells and turns bytes into changes
 * of it. PutConsole works inside the window set by SetWindow and draws in the current attribute,
 * while PutTeletype works on the whole screen and keeps the attribute each cell has; both move the
 * same cursor. Once constructed, cells are written through SetCell, whose change count tells a
 * renderer whether there is a new picture.
 */
#include "platform/console_screen.h"

#include <algorithm>

namespace pc {

namespace {
constexpr ConsoleCell Blank(std::uint8_t attr) { return ConsoleCell{' ', attr}; }
bool OnScreen(int x, int y) { return x >= 1 && x <= kConsoleColumns && y >= 1 && y <= kConsoleRows; }
bool ValidRect(int l, int t, int r, int b) {
  return OnScreen(l, t) && OnScreen(r, b) && l <= r && t <= b;
}
}  // namespace

ConsoleScreen::ConsoleScreen() { cells_.fill(Blank(kNormalAttribute)); }

ConsoleCell ConsoleScreen::At(int x, int y) const { return OnScreen(x, y) ? Cell(x, y) : ConsoleCell{0, 0}; }

// Writing an equal cell leaves changes_ alone, so ConsoleDevice::Present can skip a redraw when a
// program repeats the same text.
void ConsoleScreen::SetCell(int x, int y, ConsoleCell c) {
  if (!OnScreen(x, y)) return;
  ConsoleCell& cell = Cell(x, y);
  if (cell.ch == c.ch && cell.attr == c.attr) return;
  cell = c;
  ++changes_;
}

bool ConsoleScreen::SetWindow(int left, int top, int right, int bottom) {
  if (!ValidRect(left, top, right, bottom)) return false;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cx_ = left;
  cy_ = top;
  return true;
}

// Column 5 of a window starting at screen column 10 is 10 + 5 - 1 = 14.
bool ConsoleScreen::GotoXY(int x, int y) {
  const int sx = left_ + x - 1;
  const int sy = top_ + y - 1;
  if (x < 1 || y < 1 || sx > right_ || sy > bottom_) return false;
  cx_ = sx;
  cy_ = sy;
  return true;
}

// Bit 7 (blink) comes from the colour, bits 4 to 6 (background) stay: 0x8E on attribute 0x17 gives
// 0x9E.
void ConsoleScreen::SetForeground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x8F));
}

// Only three bits of the colour count, so 9 gives the same background as 1, and blink is kept.
void ConsoleScreen::SetBackground(int color) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color << 4) & 0x70));
}

void ConsoleScreen::ScrollRect(int l, int t, int r, int b, int by, std::uint8_t fill) {
  if (by < 0) {
    // Top row first: each row is copied from one below it that has not been overwritten yet.
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) SetCell(x, y, y - by <= b ? Cell(x, y - by) : Blank(fill));
  } else if (by > 0) {
    // Bottom row first, for the same reason in the other direction.
    for (int y = b; y >= t; --y)
      for (int x = l; x <= r; ++x) SetCell(x, y, y - by >= t ? Cell(x, y - by) : Blank(fill));
  }
}

void ConsoleScreen::ClearWindow() {
  for (int y = top_; y <= bottom_; ++y)
    for (int x = left_; x <= right_; ++x) SetCell(x, y, Blank(attr_));
  cx_ = left_;
  cy_ = top_;
}

void ConsoleScreen::ClearToEndOfLine() {
  for (int x = cx_; x <= right_; ++x) SetCell(x, cy_, Blank(attr_));
}

void ConsoleScreen::InsertLine() {
  // The teletype ignores the window and can leave the cursor outside it; then no row moves.
  if (cy_ < top_ || cy_ > bottom_) return;
  ScrollRect(left_, cy_, right_, bottom_, 1, attr_);
}

void ConsoleScreen::DeleteLine() {
  if (cy_ < top_ || cy_ > bottom_) return;
  ScrollRect(left_, cy_, right_, bottom_, -1, attr_);
}

// Two bytes per cell, character then attribute, row by row: the full screen needs 4000 bytes at
// `out`.
bool ConsoleScreen::GetText(int l, int t, int r, int b, std::uint8_t* out) const {
  if (!ValidRect(l, t, r, b)) return false;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x) {
      *out++ = Cell(x, y).ch;
      *out++ = Cell(x, y).attr;
    }
  return true;
}

bool ConsoleScreen::PutText(int l, int t, int r, int b, const std::uint8_t* in) {
  if (!ValidRect(l, t, r, b)) return false;
  for (int y = t; y <= b; ++y)
    for (int x = l; x <= r; ++x, in += 2) SetCell(x, y, ConsoleCell{in[0], in[1]});
  return true;
}

bool ConsoleScreen::PutConsole(std::uint8_t c) {
  switch (c) {
    case '\a': return true;
    case '\b':
      if (cx_ > left_) --cx_;
      return false;
    case '\r': cx_ = left_; break;
    case '\n': ++cy_; break;
    default:
      SetCell(cx_, cy_, ConsoleCell{c, attr_});
      if (++cx_ > right_) {
        cx_ = left_;
        ++cy_;
      }
      break;
  }
  // A line feed or a wrap goes at most one row too far, so one scroll is enough.
  if (cy_ > bottom_) {
    ScrollRect(left_, top_, right_, bottom_, -1, attr_);
    cy_ = bottom_;
  }
  return false;
}

void ConsoleScreen::TeletypeLineFeed() {
  if (cy_ < kConsoleRows) {
    ++cy_;
    return;
  }
  // Read before the scroll moves the cell away. After a wrap the cursor is already in column 1, so
  // that cell gives the attribute.
  const std::uint8_t fill = At(cx_, cy_).attr;
  ScrollRect(1, 1, kConsoleColumns, kConsoleRows, -1, fill);
}

bool ConsoleScreen::PutTeletype(std::uint8_t c) {
  switch (c) {
    case '\a': return true;
    case '\b':
      if (cx_ > 1) --cx_;
      return false;
    case '\r': cx_ = 1; return false;
    case '\n': TeletypeLineFeed(); return false;
    case '\t': {
      // From column 1 the stop is 9, eight blanks; from column 73 it is 81, and the eighth blank
      // wraps to the next row. The count is fixed before the loop because the wrap resets cx_.
      const int stop = std::min(((cx_ - 1) / 8 + 1) * 8 + 1, kConsoleColumns + 1);
      for (int n = stop - cx_; n > 0; --n) PutTeletype(' ');
      return false;
    }
    default:
      SetCell(cx_, cy_, ConsoleCell{c, At(cx_, cy_).attr});
      if (++cx_ > kConsoleColumns) {
        cx_ = 1;
        TeletypeLineFeed();
      }
      return false;
  }
}

}  // namespace pc
