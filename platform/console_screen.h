// The text screen behind the console: 80 x 25 cells of a PC character and an
// attribute, the current text window, the cursor and the current attribute, and the two
// ways of writing that DOS gives a program (see platform/console.h). Pure state: no
// output, no terminal; whoever shows the screen reads the cells.
//
// Rules, as the DOS console library and the BIOS teletype have them:
// - Console output (PutConsole) writes in the current attribute inside the window:
//   CR to the window's column 1, LF one row down (the column stays), backspace one
//   column left (not past the window's edge, nothing erased), bell a beep; any other
//   byte is drawn and the cursor moves on, to the next row after the window's right
//   edge; moving below the window's last row scrolls the window up by one.
// - The teletype (PutTeletype) ignores the window: CR to column 1, LF one row down,
//   backspace one column left (not past column 1), tab blanks up to the next multiple
//   of 8 columns, bell a beep; any other byte is drawn keeping the cell's attribute;
//   after column 80 the next row; below row 25 the whole screen scrolls up, the new
//   row taking the attribute of the cell the cursor was on.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console.h"

namespace pc {

class ConsoleScreen {
 public:
  static constexpr std::uint8_t kNormalAttribute = 0x07;  // light grey on black

  ConsoleScreen();

  ConsoleCell At(int x, int y) const;  // screen coordinates; {0, 0} outside
  // Counts every change of a cell, so a renderer can tell when to look.
  std::uint64_t changes() const { return changes_; }

  // Window and cursor. The cursor is kept in screen coordinates.
  bool SetWindow(int left, int top, int right, int bottom);
  int left() const { return left_; }
  int top() const { return top_; }
  int right() const { return right_; }
  int bottom() const { return bottom_; }
  int cursor_x() const { return cx_; }  // screen column
  int cursor_y() const { return cy_; }  // screen row
  // Relative to the window; false (nothing moves) when outside it.
  bool GotoXY(int x, int y);

  std::uint8_t attribute() const { return attr_; }
  void SetAttribute(std::uint8_t a) { attr_ = a; }
  void SetForeground(int color);
  void SetBackground(int color);

  void ClearWindow();
  void ClearToEndOfLine();
  void InsertLine();
  void DeleteLine();

  bool GetText(int left, int top, int right, int bottom, std::uint8_t* out) const;
  bool PutText(int left, int top, int right, int bottom, const std::uint8_t* in);

  // Each returns true when the byte was a bell (the caller sounds it).
  bool PutConsole(std::uint8_t c);
  bool PutTeletype(std::uint8_t c);

 private:
  ConsoleCell& Cell(int x, int y) { return cells_[static_cast<std::size_t>((y - 1) * kConsoleColumns + (x - 1))]; }
  const ConsoleCell& Cell(int x, int y) const {
    return cells_[static_cast<std::size_t>((y - 1) * kConsoleColumns + (x - 1))];
  }
  void SetCell(int x, int y, ConsoleCell c);
  // Moves rows [from_top, from_bottom] of the columns [l, r] by `by` rows (negative:
  // up) and fills the rows left behind with blanks of `fill`.
  void ScrollRect(int l, int t, int r, int b, int by, std::uint8_t fill);
  void TeletypeLineFeed();

  std::array<ConsoleCell, kConsoleColumns * kConsoleRows> cells_;
  int left_ = 1, top_ = 1, right_ = kConsoleColumns, bottom_ = kConsoleRows;
  int cx_ = 1, cy_ = 1;
  std::uint8_t attr_ = kNormalAttribute;
  std::uint64_t changes_ = 0;
};

}  // namespace pc
