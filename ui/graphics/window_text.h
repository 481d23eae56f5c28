// Text output inside a pop-up window: a grid of character cells in the window's body,
// written in the triplex font at size 1, with an underline cursor. The grid is worked
// out from the font's metrics when a window is bound (SetWindowTextOutput): cells are as
// wide as "M" and 1.25 times its height apart. One binding, Twin, serves whichever
// window was bound last; closing the window does not unbind it.
//
// Cell (x, y), counted from 1, has its left edge at x1 + (x - 1) dx and its base line at
// y1 + (y - 1) dy. Writing a character clears its cell, from below the base line of the
// row above down to its own base line, and draws the glyph centred in the cell and
// standing one pixel above the base line, which holds only the cursor and the short
// descenders of the smallest triplex size: so neither the cursor nor writing the next
// row wipes the bottom of a letter, and a letter wider than "M" keeps out of the next
// cell.
// Text never scrolls: beyond the last cell every character lands on the last cell.
#pragma once

#include <cstdint>

#include "ui/graphics/popup_window.h"

struct WindowOutputControlType {
  std::int16_t x1;  // left edge of column 1
  std::int16_t x2;  // right limit
  std::int16_t dx;  // cell width
  std::int16_t nx;  // columns
  std::int16_t y1;  // base line of row 1
  std::int16_t y2;  // bottom limit
  std::int16_t dy;  // line height
  std::int16_t ny;  // rows
  std::int16_t x, y;  // cursor column and row, from 1
  std::int16_t Tcolor, Tback;  // text and background
  std::int16_t Ccolor;         // cursor
  std::int16_t Font, CharSize;
};

extern WindowOutputControlType Twin;

// Wprintf formats into a buffer of this size; longer output is cut to 255 characters.
constexpr int kWprintfBuffer = 256;

// Binds Twin to the window's body: body colours, cursor colour, the triplex font at size
// 1 aligned left and at the bottom; the grid from the font's metrics; cursor at (1, 1),
// not drawn.
void SetWindowTextOutput(const PopUpWindowType* w);
// Selects the body colours.
void SetWindowText();
// Moves the cursor: a column outside 1..nx, or a row outside 1..ny, is ignored.
void Wgotoxy(std::int16_t x, std::int16_t y);
// The next cell, wrapping to the next row; stays on the last cell.
void WnextX();
// Column 1 of the next row; stays on the last row.
void WnextY();
// One column left, clearing that cell; nothing at column 1.
void WBackSp();
void DrawWcursor();
void EraseWcursor();
// Writes `s`: carriage return goes to column 1, line feed to the next row, backspace is
// WBackSp, every other character fills its cell and moves on.
void Wsprintf(const char* s);
// Formats (printf) and writes with Wsprintf.
void Wprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
