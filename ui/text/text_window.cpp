/*
 * Draws framed windows as character cells and keeps the screen text they cover. OpenTextWindow
 * saves that text, then draws the frame and blanks the inside; CloseTextWindow writes the text
 * back. Drawing goes through PutCells, which takes its colours from the console's current
 * attribute and its origin from the console's current window. Colours must therefore be set before
 * each piece is drawn, and frames are drawn while the whole screen is the window, before SetWindow
 * narrows it.
 */
#include "ui/text/text_window.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/console.h"

const unsigned char BorderTypeChars[2][11] = {
    {0xC4, 0xB3, 0xDA, 0xBF, 0xD9, 0xC0, 0xC3, 0xB4, 0xC2, 0xC1, 0xC5},
    {0xCD, 0xBA, 0xC9, 0xBB, 0xBC, 0xC8, 0xCC, 0xB9, 0xCB, 0xCA, 0xCE},
};

namespace {

// The values index a row of BorderTypeChars, so their order must stay that of the table's columns.
enum BorderChar { kHorizontal, kVertical, kTopLeft, kTopRight, kBottomRight, kBottomLeft };

// The screen rectangle a window saves: the window and its shadow, cut to the screen.
struct Rect {
  int left, top, right, bottom;
  bool empty() const { return left > right || top > bottom; }
  // Only meaningful when empty() is false: a negative product would become a huge size.
  std::size_t cells() const { return static_cast<std::size_t>((right - left + 1) * (bottom - top + 1)); }
};

// With X 70, Xsize 20 and a shadow, the right edge would be 90 and is cut to 80. A window wholly
// off the screen gives left > right or top > bottom, which is empty. OpenTextWindow and
// CloseTextWindow both compute this from the window's fields, so X, Y, Xsize, Ysize and Shadow
// must not change while text is saved, or the rectangle no longer fits the buffer.
Rect SavedRect(const TextWindowType& w) {
  const int extra = w.Shadow != 0 ? 1 : 0;
  return Rect{std::max(1, static_cast<int>(w.X)), std::max(1, static_cast<int>(w.Y)),
              std::min(pc::kConsoleColumns, w.X + w.Xsize - 1 + extra),
              std::min(pc::kConsoleRows, w.Y + w.Ysize - 1 + extra)};
}

// Writes cells in the current attribute at (x, y) of the console's window, leaving out
// what falls off the screen. Written as a rectangle of cells, so the bottom-right
// corner of the screen does not scroll it as console output would.
void PutCells(int x, int y, const unsigned char* chars, int n) {
  pc::TextInfo info{};
  pc::gettextinfo(&info);
  const int sy = info.wintop + y - 1;
  if (sy < 1 || sy > pc::kConsoleRows) return;
  for (int i = 0; i < n; ++i) {
    // Window to screen column, both counted from 1: winleft 11 and x 3 give screen column 13.
    const int sx = info.winleft + x - 1 + i;
    if (sx < 1 || sx > pc::kConsoleColumns) continue;
    const unsigned char cell[2] = {chars[i], static_cast<unsigned char>(info.attribute)};
    pc::puttext(sx, sy, sx, sy, cell);
  }
  pc::gotoxy(x + n, y);
}

void PutRepeated(int x, int y, unsigned char c, int n) {
  if (n <= 0) return;
  const std::string row(static_cast<std::size_t>(n), static_cast<char>(c));
  PutCells(x, y, reinterpret_cast<const unsigned char*>(row.data()), n);
}

}  // namespace

void OpenTextWindow(TextWindowType* w, std::int16_t save) {
  // X and Y are screen positions, but PutCells adds the window's origin; with the window at (1, 1)
  // the two agree.
  pc::window(1, 1, pc::kConsoleColumns, pc::kConsoleRows);
  w->SavedText.reset();
  if (save != 0) {
    const Rect r = SavedRect(*w);
    if (!r.empty()) {
      // Two bytes for each cell, character and attribute. If the allocation fails the pointer is
      // null, and CloseTextWindow then restores nothing.
      w->SavedText.reset(new (std::nothrow) std::uint8_t[2 * r.cells()]);
      if (w->SavedText) pc::gettext(r.left, r.top, r.right, r.bottom, w->SavedText.get());
    }
  }
  if (w->Border != -1) DrawTextWindow(w);
  // Coming after the frame, this also leaves the console set to the inside's colours for the
  // caller's output.
  ClearTextWindow(w);
  w->nx = static_cast<std::int16_t>(w->Xsize - 2);
  w->ny = static_cast<std::int16_t>(w->Ysize - 2);
}

void CloseTextWindow(TextWindowType* w) {
  if (!w->SavedText) return;
  const Rect r = SavedRect(*w);
  if (!r.empty()) pc::puttext(r.left, r.top, r.right, r.bottom, w->SavedText.get());
  w->SavedText.reset();
}

void DrawTextWindow(TextWindowType* w) {
  if (w->Border != 0 && w->Border != 1) return;
  const unsigned char* b = BorderTypeChars[w->Border];
  const int x = w->X, y = w->Y, xs = w->Xsize, ys = w->Ysize;
  pc::textcolor(w->BorderTextColor);
  pc::textbackground(w->BorderBackgroundColor);
  PutCells(x, y, &b[kTopLeft], 1);
  PutRepeated(x + 1, y, b[kHorizontal], xs - 2);
  PutCells(x + xs - 1, y, &b[kTopRight], 1);
  for (int row = y + 1; row <= y + ys - 2; ++row) PutCells(x, row, &b[kVertical], 1);
  PutCells(x, y + ys - 1, &b[kBottomLeft], 1);
  PutRepeated(x + 1, y + ys - 1, b[kHorizontal], xs - 2);
  PutCells(x + xs - 1, y + ys - 1, &b[kBottomRight], 1);
  for (int row = y + 1; row <= y + ys - 2; ++row) PutCells(x + xs - 1, row, &b[kVertical], 1);
  pc::textcolor(w->TitleColor);
  pc::textbackground(w->TitleBackgroundColor);
  if (w->Title != nullptr) {
    const std::string title = " " + std::string(w->Title) + " ";
    const int len = static_cast<int>(std::strlen(w->Title));
    // The two blanks count towards the width: for xs 40 and a title of 5 characters the offset is
    // (40 - 7) / 2 = 16.
    PutCells(x + (xs - (len + 2)) / 2, y, reinterpret_cast<const unsigned char*>(title.data()),
             static_cast<int>(title.size()));
  }
  if (w->Shadow != 0) {
    // The background needs no setting, as the full block covers its whole cell. The bottom row
    // reaches column x + xs and so includes the corner; together with the right column it fills
    // the one extra cell that SavedRect allows for.
    pc::textcolor(w->ShadowColor);
    PutRepeated(x + 1, y + ys, kShadowChar, xs);
    for (int row = y + 1; row <= y + ys - 1; ++row) PutCells(x + xs, row, &kShadowChar, 1);
  }
}

// Call it before SetWindow: with X 10, the inside's first column 11 would otherwise be counted
// from window column 11 and land at screen column 21.
void ClearTextWindow(TextWindowType* w) {
  pc::textcolor(w->TextColor);
  pc::textbackground(w->TextBackgroundColor);
  for (int row = w->Y + 1; row <= w->Y + w->Ysize - 2; ++row) PutRepeated(w->X + 1, row, ' ', w->Xsize - 2);
}

// X 10 and Xsize 20 give columns 11 to 28, 18 in all, which is the nx set by OpenTextWindow.
void SetWindow(TextWindowType* w) { pc::window(w->X + 1, w->Y + 1, w->X + w->Xsize - 2, w->Y + w->Ysize - 2); }

void ScrollUp(TextWindowType* w) {
  pc::gotoxy(1, w->Ysize - 2);
  pc::cputs("\r\n");
}

void ScrollDown() {
  pc::gotoxy(1, 1);
  pc::insline();
}

void PrintTextWindow(TextWindowType* w, std::int16_t x, std::int16_t y, std::int16_t color,
                     std::int16_t background, const char* s) {
  pc::gotoxy(x + 1, y + 1);
  pc::textcolor(color);
  pc::textbackground(background);
  const int room = w->Xsize - x - 1;
  // Where char is signed, the cast keeps characters from 0x80 up from being passed as negative
  // numbers.
  for (int i = 0; i < room && s[i] != '\0'; ++i) pc::putch(static_cast<unsigned char>(s[i]));
}

void PrintSpace(std::int16_t n) {
  for (int i = 0; i < n; ++i) pc::putch(' ');
}
