/*
 * Draws text cell by cell straight to the screen, with all state in the shared Twin.
 * SetWindowTextOutput must come first, since the other routines take grid, colours and font from
 * it. Wprintf formats and hands over to Wsprintf, which sends each character to PutCharacter or to
 * a cursor move. The drawing helpers select the full port themselves, so cell positions are screen
 * coordinates.
 */
#include "ui/graphics/window_text.h"

#include <cstdarg>
#include <cstdio>

#include "platform/graphics/graphics.h"
#include "ui/graphics/screen.h"

WindowOutputControlType Twin{};

namespace {

constexpr std::int16_t kTextFont = pc::TRIPLEX_FONT;
constexpr std::int16_t kTextSize = 1;

// With x1 = 108 and dx = 8, column 4 starts at 132.
int CellLeft(int x) { return Twin.x1 + (x - 1) * Twin.dx; }
int CellBase(int y) { return Twin.y1 + (y - 1) * Twin.dy; }

// Selected again for each character, because other drawing may have changed the font or
// justification in between.
void SelectTextFont() {
  FullPort();
  pc::settextstyle(Twin.Font, pc::HORIZ_DIR, Twin.CharSize);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
}

void CursorLine(int color) {
  FullPort();
  pc::setcolor(color);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  const int left = CellLeft(Twin.x);
  const int base = CellBase(Twin.y);
  // Both ends are drawn, so a cell 8 wide gets 9 pixels, the last one in the next cell's first
  // column.
  pc::line(left, base, left + Twin.dx, base);
}

void FillCell(int left, int top, int right, int bottom) {
  pc::setfillstyle(pc::SOLID_FILL, Twin.Tback);
  pc::bar(left, top, right, bottom);
}

// The cell after the cursor's (WnextX's rule): false on the last cell.
bool NextCell(std::int16_t& x, std::int16_t& y) {
  if (Twin.x < Twin.nx) {
    x = static_cast<std::int16_t>(Twin.x + 1);
    y = Twin.y;
    return true;
  }
  if (Twin.y < Twin.ny) {
    x = 1;
    y = static_cast<std::int16_t>(Twin.y + 1);
    return true;
  }
  return false;
}

void PutCharacter(char c) {
  const int left = CellLeft(Twin.x);
  const int base = CellBase(Twin.y);
  SelectTextFont();
  // The fill runs one pixel into the next cell to take the end of the cursor line with it. Its top
  // is the row just below the base line above.
  FillCell(left, base - Twin.dy + 1, left + Twin.dx, base);
  const char text[2] = {c, '\0'};
  pc::setcolor(Twin.Tcolor);
  // Centred in the cell, so that letters wider than "M" keep clear of the next cell,
  // and one pixel above the base line, which stays the cursor's.
  pc::outtextxy(left + (Twin.dx - pc::textwidth(text)) / 2, base - 1, text);
  // The fill has already wiped the cursor here; erasing it again would cut the
  // descenders of the letter just drawn.
  std::int16_t x = 0, y = 0;
  // On the last cell the position stays and no cursor is redrawn, so the next character replaces
  // this one.
  if (!NextCell(x, y)) return;
  Twin.x = x;
  Twin.y = y;
  DrawWcursor();
}

}  // namespace

void SetWindowTextOutput(const PopUpWindowType* w) {
  Twin.Tcolor = PWTextColor;
  Twin.Tback = PWTextBackground;
  Twin.Ccolor = PWCursorColor;
  Twin.Font = kTextFont;
  Twin.CharSize = kTextSize;
  // The font must be selected before measuring, as textwidth and textheight use the current one.
  SelectTextFont();
  pc::setcolor(Twin.Tcolor);
  const int dx = pc::textwidth("M");
  const int dy = pc::textheight("M") * 5 / 4;  // 1.25 times, cut to a whole pixel
  // At least 1, because the divisions below use both sizes.
  Twin.dx = static_cast<std::int16_t>(dx > 0 ? dx : 1);
  Twin.dy = static_cast<std::int16_t>(dy > 0 ? dy : 1);
  Twin.x1 = static_cast<std::int16_t>(w->X1 + 8);
  Twin.x2 = static_cast<std::int16_t>(w->X2 - 6);
  Twin.nx = static_cast<std::int16_t>((Twin.x2 - Twin.x1) / Twin.dx);
  // This is a base line, so a full row height is added below the top. With dy = 8, a window from
  // 100 to 200 gives y1 = 130, y2 = 194 and 8 rows.
  Twin.y1 = static_cast<std::int16_t>(w->Y1 + Twin.dy + 22);
  Twin.y2 = static_cast<std::int16_t>(w->Y2 - 6);
  Twin.ny = static_cast<std::int16_t>((Twin.y2 - Twin.y1) / Twin.dy);
  Twin.x = 1;
  Twin.y = 1;
}

void SetWindowText() {
  Twin.Tcolor = PWTextColor;
  Twin.Tback = PWTextBackground;
}

void DrawWcursor() { CursorLine(Twin.Ccolor); }
void EraseWcursor() { CursorLine(Twin.Tback); }

void Wgotoxy(std::int16_t x, std::int16_t y) {
  // Erased before the move, since the line is drawn wherever Twin.x and Twin.y point. From (3, 2),
  // a call with (0, 5) goes to (3, 5).
  EraseWcursor();
  if (x >= 1 && x <= Twin.nx) Twin.x = x;
  if (y >= 1 && y <= Twin.ny) Twin.y = y;
  DrawWcursor();
}

void WnextX() {
  std::int16_t x = 0, y = 0;
  if (NextCell(x, y)) Wgotoxy(x, y);
}

void WnextY() {
  // On the last row nothing moves, not even the column.
  if (Twin.y < Twin.ny) Wgotoxy(1, static_cast<std::int16_t>(Twin.y + 1));
}

void WBackSp() {
  if (Twin.x <= 1) return;
  EraseWcursor();
  --Twin.x;
  const int left = CellLeft(Twin.x);
  const int base = CellBase(Twin.y);
  FillCell(left, base - Twin.dy + 1, left + Twin.dx - 1, base);
  DrawWcursor();
}

void Wsprintf(const char* s) {
  for (const char* p = s; *p != '\0'; ++p) {
    switch (*p) {
      case '\r': Twin.x = 1; break;
      case '\n': WnextY(); break;
      case '\b': WBackSp(); break;
      default: PutCharacter(*p); break;
    }
  }
}

void Wprintf(const char* format, ...) {
  char buffer[kWprintfBuffer];
  va_list args;
  va_start(args, format);
  // The buffer is terminated even when the text is cut, which ends the loop in Wsprintf.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Wsprintf(buffer);
}
