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
