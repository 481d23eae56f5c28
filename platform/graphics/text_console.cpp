/*
 * Draws console characters as cells straight into the graphics screen and reads them back by
 * comparing pixels with glyphs. A string is written character by character; each one either moves
 * the cursor or is drawn and then advances it. The cursor and its colours belong to the current
 * Machine and are shared by the writing and positioning calls. Reading back keeps no copy of the
 * text: it looks only at the screen, through the same glyph rows that drawing uses.
 */
#include "platform/graphics/text_console.h"

#include "platform/graphics/graph_state.h"
#include "platform/machine.h"
#include "platform/speaker.h"

namespace pc {

namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

struct Cursor {
  int column = 1, row = 1;
  int fg = 7, bg = 0;
  unsigned session = 0;  // the graphics start it belongs to
};

Cursor& Cur() {
  Cursor& c = Machine::Current().Part<Cursor>();
  // A new graphics start puts the cursor home.
  const unsigned session = gfx::St().session;
  // The colours survive a new start: a cursor at column 40, row 12 in 14 on 1 goes to column 1,
  // row 1 and stays 14 on 1. The functions below reach the cursor through here, so this check
  // comes before any use of it.
  if (c.session != session) c = Cursor{1, 1, c.fg, c.bg, session};
  return c;
}

// Row y (0-15) of a character's cell glyph. Without the 8x16 font the 8x8 glyphs are
// drawn with every row doubled.
std::uint8_t GlyphRow(unsigned char ch, int y) {
  const auto& s = gfx::St();
  return s.console_font && s.console_font->height == kCellHeight ? s.console_font->Row(ch, y)
                                                                 : s.bitmap_font->Row(ch, y / 2);
}

// Whether the cell at (x0, y0) shows `ch` in some two colours.
bool CellShows(int x0, int y0, unsigned char ch) {
  const auto& fb = gfx::Screen();
  int colors[2] = {-1, -1};  // background, foreground
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t bits = GlyphRow(ch, y);
    for (int x = 0; x < kCellWidth; ++x) {
      // The first pixel of each kind sets the colour that the rest of its kind must match. The two
      // colours may be equal, so a cell of one colour fits every glyph.
      int& want = colors[(bits >> (7 - x)) & 1];
      const int got = fb.At(x0 + x, y0 + y);
      if (want < 0) want = got;
      if (want != got) return false;
    }
  }
  return true;
}

void DrawCell(int column, int row, unsigned char ch, int fg, int bg) {
  auto& fb = gfx::Screen();
  const int x0 = (column - 1) * kCellWidth;
  const int y0 = (row - 1) * kCellHeight;
  for (int y = 0; y < kCellHeight; ++y) {
    const std::uint8_t bits = GlyphRow(ch, y);
    for (int x = 0; x < kCellWidth; ++x)
      fb.Set(x0 + x, y0 + y, ((bits >> (7 - x)) & 1) != 0 ? fg : bg);
  }
}

// Leaves the column alone. On the last row the picture moves up by one cell and the cursor stays
// on that row.
void LineFeed(Cursor& c) {
  if (c.row < kGraphicsTextRows) {
    ++c.row;
  } else {
    gfx::Screen().ScrollUp(kCellHeight, 0);
  }
}

}  // namespace

bool GraphicsTextActive() { return gfx::St().open; }

void GraphicsTextPutChar(char ch) {
  if (!GraphicsTextActive()) return;
  Cursor& c = Cur();
  switch (ch) {
    case '\r': c.column = 1; return;
    case '\n': LineFeed(c); return;
    case '\b': if (c.column > 1) --c.column; return;
    case '\a': RecordTone(800, 100); return;
    default: break;
  }
  DrawCell(c.column, c.row, static_cast<unsigned char>(ch), c.fg, c.bg);
  // The wrap comes at once, not with the next character, so writing into column 80 of row 30
  // already scrolls the screen.
  if (++c.column > kGraphicsTextColumns) {
    c.column = 1;
    LineFeed(c);
  }
}

void GraphicsTextWrite(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') GraphicsTextPutChar('\r');
    GraphicsTextPutChar(*p);
  }
}

void GraphicsTextGotoXY(int column, int row) {
  if (column < 1 || column > kGraphicsTextColumns || row < 1 || row > kGraphicsTextRows) return;
  Cur().column = column;
  Cur().row = row;
}

int GraphicsTextWhereX() { return Cur().column; }
int GraphicsTextWhereY() { return Cur().row; }

void GraphicsTextSetColors(int foreground, int background) {
  Cur().fg = foreground & 0x0F;
  Cur().bg = background & 0x0F;
}

std::string GraphicsTextRow(int row) {
  if (!GraphicsTextActive() || row < 1 || row > kGraphicsTextRows) return {};
  std::string text;
  for (int column = 1; column <= kGraphicsTextColumns; ++column) {
    const int x0 = (column - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
    char found = '?';
    // The first match wins, so the search must start at the blank: a cell of one colour would
    // otherwise read as whichever glyph came first.
    for (int ch = ' '; ch <= '~'; ++ch) {
      if (CellShows(x0, y0, static_cast<unsigned char>(ch))) {
        found = static_cast<char>(ch);
        break;
      }
    }
    text.push_back(found);
  }
  return text;
}

}  // namespace pc
