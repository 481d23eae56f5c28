#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/graphics/fonts.h"

namespace pc {

namespace {

// Hershey files write each coordinate as a character, 'R' being 0.
int Coord(char c) { return c - 'R'; }

}  // namespace

// A glyph is a 5-column number, a 3-column count of coordinate pairs (the first pair is
// the left and right edge), then the pairs; " R" lifts the pen. Long glyphs may be
// wrapped onto following lines.
bool ParseHersheyText(const std::string& text, StrokeFont& font) {
  std::istringstream in(text);
  std::string line;
  int code = 32;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 10) return false;
    const int pairs = std::atoi(line.substr(5, 3).c_str());
    if (pairs < 1) return false;
    std::string data = line.substr(8);
    while (data.size() < 2 * static_cast<std::size_t>(pairs)) {
      std::string more;
      if (!std::getline(in, more)) return false;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      data += more;
    }
    if (code > 255) continue;
    StrokeGlyph g;
    g.left = Coord(data[0]);
    g.right = Coord(data[1]);
    std::vector<std::array<int, 2>> stroke;
    for (int i = 1; i < pairs; ++i) {
      const char a = data[2 * static_cast<std::size_t>(i)];
      const char b = data[2 * static_cast<std::size_t>(i) + 1];
      if (a == ' ' && b == 'R') {
        if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
        stroke.clear();
        continue;
      }
      stroke.push_back({Coord(a), Coord(b)});
    }
    if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
    // A glyph whose right edge does not clear its strokes (the triplex file's J has
    // none: left and right edge coincide) takes the mirror of its left edge, as
    // Hershey's glyphs are laid out about x = 0.
    int ink_right = g.left;
    for (const auto& s : g.strokes)
      for (const auto& point : s) ink_right = std::max(ink_right, point[0]);
    if (!g.strokes.empty() && g.right <= ink_right) g.right = std::max(-g.left, ink_right + 1);
    // The files' glyphs run from ASCII 32 upwards; whatever follows 126 is not ours.
    if (code <= 126) font.glyphs[static_cast<std::size_t>(code)] = std::move(g);
    ++code;
  }
  return code > 126;
}

void AddPcStrokeGlyphs(StrokeFont& font) {
  using Stroke = std::vector<std::array<int, 2>>;
  auto set = [&font](int c, int left, int right, std::vector<Stroke> strokes) {
    font.glyphs[static_cast<std::size_t>(c)] = StrokeGlyph{left, right, std::move(strokes)};
  };
  // Arrows of the PC set, centred on the middle of the capital height.
  set(0x18, -8, 8, {{{0, 7}, {0, -11}}, {{-4, -7}, {0, -11}, {4, -7}}});
  set(0x19, -8, 8, {{{0, -11}, {0, 7}}, {{-4, 3}, {0, 7}, {4, 3}}});
  set(0x1A, -10, 10, {{{-7, -2}, {7, -2}}, {{3, -6}, {7, -2}, {3, 2}}});
  set(0x1B, -10, 10, {{{7, -2}, {-7, -2}}, {{-3, -6}, {-7, -2}, {-3, 2}}});
  // sigma: a round bowl on the x-height with its stroke running out to the right.
  set(0xE5, -9, 10,
      {{{7, -5}, {-1, -5}, {-4, -4}, {-6, -1}, {-6, 3}, {-5, 6}, {-3, 8}, {0, 9}, {2, 8},
        {4, 6}, {5, 2}, {5, -1}, {4, -3}, {2, -5}}});
  // mu: a u whose left stem runs down below the base line.
  set(0xE6, -9, 10, {{{-5, -5}, {-5, 16}}, {{-5, 5}, {-3, 8}, {0, 9}, {2, 8}, {5, 5}},
                     {{5, -5}, {5, 9}}});
  // plus-minus and the degree sign.
  set(0xF1, -10, 10, {{{0, -9}, {0, 3}}, {{-7, -3}, {7, -3}}, {{-7, 8}, {7, 8}}});
  set(0xF8, -6, 6,
      {{{-1, -12}, {1, -12}, {3, -10}, {3, -8}, {1, -6}, {-1, -6}, {-3, -8}, {-3, -10},
        {-1, -12}}});
}

bool AddSingleStrokeFace(StrokeFont& font, const std::string& file_name) {
  FontError error = FontError::kNone;
  const auto face = LoadStrokeFont(file_name, font.scale, &error);
  if (!face) return false;
  font.single_strokes = face->glyphs;
  // Letters wider than the face's 'M' (the simplex 'm' and '@') are narrowed to 20 units
  // about their middle, so that in a grid of 'M'-wide cells they stay in their cell.
  constexpr int kWidestInk = 20;
  for (StrokeGlyph& g : font.single_strokes) {
    int lo = 0, hi = 0;
    for (const auto& stroke : g.strokes)
      for (const auto& point : stroke) {
        lo = std::min(lo, point[0]);
        hi = std::max(hi, point[0]);
      }
    if (hi - lo <= kWidestInk) continue;
    const int mid = lo + hi;  // twice the middle
    for (auto& stroke : g.strokes)
      for (auto& point : stroke)
        point[0] = static_cast<int>(std::lround((2 * point[0] - mid) * kWidestInk /
                                                (2.0 * (hi - lo)) + mid / 2.0));
  }
  // The simplex 'a' is a round bowl with a stem, an 'o' at a few pixels: a two-storey
  // 'a' instead (top arc, stem, lower bowl) reads at every size.
  font.single_strokes['a'].strokes = {
      {{-5, -3}, {-3, -5}, {3, -5}, {5, -3}, {5, 9}},
      {{5, 1}, {-3, 1}, {-5, 3}, {-5, 7}, {-3, 9}, {3, 9}, {5, 7}}};
  font.has_single_strokes = true;
  return true;
}

std::unique_ptr<StrokeFont> LoadStrokeFont(const std::string& file_name, double scale,
                                           FontError* error) {
  *error = FontError::kNotFound;
  const std::string path = FindFontFile(file_name);
  if (path.empty()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  *error = FontError::kInvalid;
  auto font = std::make_unique<StrokeFont>();
  font->scale = scale;
  if (!ParseHersheyText(text.str(), *font)) return nullptr;
  AddPcStrokeGlyphs(*font);
  *error = FontError::kNone;
  return font;
}

}  // namespace pc
