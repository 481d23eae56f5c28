// Text in the bitmap font and the two stroked fonts, with direction, size and
// justification.
//
// Sizes: the bitmap font is 8x8 pixels at size 1 and n times that at size n. The
// stroked fonts are scaled so that the triplex "M" is 8 pixels wide at size 1, which the
// toolkit's pop-up text grid is laid out for, and the small font's digits 6 pixels. The
// height of a stroked font is the rows a capital covers, from its top to the base line.
// At sizes 1 and 2 the triplex face is drawn with single strokes on its own metrics.
//
// Justification places the text's box: left/centre/right on the screen's x, bottom/
// centre/top on its y (for vertical text the box is turned). Bottom-justified stroked
// text stands on its base line.
#include <cmath>
#include <cstring>

#include "platform/graphics/graph_state.h"

namespace pc {

using gfx::Ready;
using gfx::St;

namespace {

constexpr double kTriplexScale = 8.0 / 26.0;  // the triplex "M" is 26 units wide
constexpr double kSmallScale = 0.3;
// Up to this size the triplex face is drawn with single strokes: its strokes lie about
// a font unit apart, under a pixel at sizes 1 and 2, and fill the letters in.
constexpr int kSingleStrokeMaxSize = 2;
// At size 1 those strokes' descenders end two units below the base line instead of
// seven: in a text grid whose rows lie 1.25 capital heights apart, the next row's
// capitals begin right below the base line and writing that row would cut them off.
constexpr int kShortDescender = 2;
constexpr int kHersheyDescender = 7;

const StrokeFont* CurrentStrokeFont() {
  const auto& s = St();
  if (s.text.font == DEFAULT_FONT) return nullptr;
  return s.stroke_fonts[static_cast<std::size_t>(s.text.font)].get();
}

const StrokeGlyph& GlyphOf(const StrokeFont& f, unsigned char c) {
  const StrokeGlyph& g = f.glyphs[c];
  // Characters without strokes of their own take the width of a blank.
  if (g.strokes.empty() && g.left == 0 && g.right == 0) return f.glyphs[' '];
  return g;
}

double StrokeScale(const StrokeFont& f) { return f.scale * St().text.charsize; }

int StrokeAdvanceUnits(const StrokeFont& f, const char* text) {
  int units = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const StrokeGlyph& g = GlyphOf(f, static_cast<unsigned char>(*p));
    units += g.right - g.left;
  }
  return units;
}

int RoundPixel(double v) { return static_cast<int>(std::lround(v)); }

// Where the text's box goes: top-left corner in screen coordinates, and its extent
// along the text (w) and across it (h).
struct TextBox {
  int left, top;
  int w, h;
  bool vertical;
  // Screen position of a point at (along, across) inside the unturned text.
  void Map(int along, int across, int& sx, int& sy) const {
    if (vertical) {
      sx = left + across;
      sy = top + w - 1 - along;
    } else {
      sx = left + along;
      sy = top + across;
    }
  }
};

TextBox PlaceText(int x, int y, const char* text) {
  const auto& s = St();
  TextBox b{};
  b.w = textwidth(text);
  b.h = textheight(text);
  b.vertical = s.text.direction == VERT_DIR;
  const int box_w = b.vertical ? b.h : b.w;
  const int box_h = b.vertical ? b.w : b.h;
  const int dx = s.text.horiz == CENTER_TEXT ? box_w / 2 : s.text.horiz == RIGHT_TEXT ? box_w - 1 : 0;
  const int dy = s.text.vert == CENTER_TEXT ? box_h / 2 : s.text.vert == TOP_TEXT ? 0 : box_h - 1;
  b.left = gfx::ToScreen(std::int64_t{x} - dx, s.view.left);
  b.top = gfx::ToScreen(std::int64_t{y} - dy, s.view.top);
  return b;
}

void DrawBitmapText(const TextBox& b, const char* text) {
  const auto& s = St();
  const BitmapFont& font = *s.bitmap_font;
  const int size = s.text.charsize;
  int along0 = 0;
  for (const char* p = text; *p != '\0'; ++p, along0 += 8 * size) {
    const auto c = static_cast<std::uint8_t>(*p);
    for (int row = 0; row < 8; ++row) {
      const std::uint8_t bits = font.Row(c, row);
      for (int col = 0; col < 8; ++col) {
        if (((bits >> (7 - col)) & 1) == 0) continue;
        for (int i = 0; i < size; ++i) {
          for (int j = 0; j < size; ++j) {
            int sx = 0, sy = 0;
            b.Map(along0 + col * size + i, row * size + j, sx, sy);
            gfx::PlotClipped(sx, sy, s.color);
          }
        }
      }
    }
  }
}

// The strokes that draw `c`: the single-stroke face's at the smallest sizes, when it
// has the character, else the font's own.
bool SingleStrokes(const StrokeFont& f) {
  return f.has_single_strokes && St().text.charsize <= kSingleStrokeMaxSize;
}

const StrokeGlyph& ShapeOf(const StrokeFont& f, unsigned char c, const StrokeGlyph& metrics) {
  if (SingleStrokes(f) && !f.single_strokes[c].strokes.empty()) return f.single_strokes[c];
  return metrics;
}

// The height of a stroke point as drawn, in font units.
double DrawnY(const StrokeFont& f, int y) {
  if (y <= StrokeFont::kBaseline || !SingleStrokes(f) || St().text.charsize != 1) return y;
  return StrokeFont::kBaseline +
         (y - StrokeFont::kBaseline) * static_cast<double>(kShortDescender) / kHersheyDescender;
}

void DrawStrokeText(const TextBox& b, const StrokeFont& font, const char* text) {
  const double scale = StrokeScale(font);
  int pen_units = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const StrokeGlyph& g = GlyphOf(font, static_cast<unsigned char>(*p));
    // Hershey glyphs are centred on x = 0, so another face's strokes placed by this
    // glyph's left edge stand centred in its advance.
    const StrokeGlyph& shape = ShapeOf(font, static_cast<unsigned char>(*p), g);
    for (const auto& stroke : shape.strokes) {
      int prev_x = 0, prev_y = 0;
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        const int along = RoundPixel((pen_units + stroke[i][0] - g.left) * scale);
        const int across = RoundPixel((DrawnY(font, stroke[i][1]) - StrokeFont::kCapTop) * scale);
        int sx = 0, sy = 0;
        b.Map(along, across, sx, sy);
        if (i == 0 && stroke.size() == 1) {
          gfx::DrawLine(sx, sy, sx, sy, 0xFFFF, NORM_WIDTH, St().color, false, 0, false);
        } else if (i > 0) {
          gfx::DrawLine(prev_x, prev_y, sx, sy, 0xFFFF, NORM_WIDTH, St().color, false, 0, false);
        }
        prev_x = sx;
        prev_y = sy;
      }
    }
    pen_units += g.right - g.left;
  }
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
  auto& s = St();
  if (font < DEFAULT_FONT || font > SMALL_FONT) return gfx::Fail(grInvalidFontNum);
  s.text.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
  s.text.charsize = charsize < 1 ? 1 : charsize > 10 ? 10 : charsize;
  s.text.font = DEFAULT_FONT;
  if (font == DEFAULT_FONT) return;
  auto& slot = s.stroke_fonts[static_cast<std::size_t>(font)];
  if (!slot) {
    if (!s.open) return gfx::Fail(grNoInitGraph);
    FontError err = FontError::kNone;
    slot = font == TRIPLEX_FONT ? LoadStrokeFont(kTriplexFontFile, kTriplexScale, &err)
                                : LoadStrokeFont(kSmallFontFile, kSmallScale, &err);
    if (!slot) return gfx::Fail(err == FontError::kInvalid ? grInvalidFont : grFontNotFound);
    // Without the simplex file the small sizes keep the triple strokes.
    if (font == TRIPLEX_FONT) AddSingleStrokeFace(*slot, kSmallFontFile);
  }
  s.text.font = font;
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT)
    return gfx::Fail(grError);
  St().text.horiz = horiz;
  St().text.vert = vert;
}

void gettextsettings(textsettingstype* settings) { *settings = St().text; }

int textwidth(const char* text) {
  if (const StrokeFont* f = CurrentStrokeFont())
    return RoundPixel(StrokeAdvanceUnits(*f, text) * StrokeScale(*f));
  return static_cast<int>(std::strlen(text)) * 8 * St().text.charsize;
}

int textheight(const char* /*text*/) {
  if (const StrokeFont* f = CurrentStrokeFont())
    return RoundPixel((StrokeFont::kBaseline - StrokeFont::kCapTop) * StrokeScale(*f)) + 1;
  return 8 * St().text.charsize;
}

void outtextxy(int x, int y, const char* text) {
  if (!Ready() || text == nullptr) return;
  const TextBox box = PlaceText(x, y, text);
  if (const StrokeFont* f = CurrentStrokeFont()) {
    DrawStrokeText(box, *f, text);
  } else {
    DrawBitmapText(box, text);
  }
}

void outtext(const char* text) {
  if (!Ready() || text == nullptr) return;
  outtextxy(St().cp_x, St().cp_y, text);
  if (St().text.direction == HORIZ_DIR && St().text.horiz == LEFT_TEXT)
    St().cp_x += textwidth(text);
}

}  // namespace pc
