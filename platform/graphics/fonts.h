// The graphics library's fonts, read from font files at run time:
// - bitmap fonts from PSF console fonts (package console-setup-linux): 8x8 glyphs for
//   the default font, 8x16 for console text on the graphics screen; each PC character
//   (pc_charset.h) is looked up by its Unicode character in the font's table;
// - stroked fonts from Hershey font files (package hershey-fonts-data): Roman triplex
//   for the triplex font, Roman simplex for the small one, glyphs for ASCII 32-126,
//   plus strokes of our own for the PC characters the programs use beyond ASCII. At
//   the smallest sizes the triplex face is drawn with the simplex file's single strokes
//   on the triplex metrics (the triple strokes would run together there).
//
// Files are found in the directories of PCSIM_FONT_PATH (colon-separated) when it is
// set, else in /usr/share/hershey-fonts and /usr/share/consolefonts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pc {

inline constexpr const char* kBitmapFontFile = "Uni2-VGA8.psf.gz";
inline constexpr const char* kConsoleFontFile = "Uni2-VGA16.psf.gz";
inline constexpr const char* kTriplexFontFile = "rowmant.jhf";
inline constexpr const char* kSmallFontFile = "rowmans.jhf";

// The full path of a font file, or "" when no directory of the search path has it.
std::string FindFontFile(const std::string& name);

// Why a font could not be had.
enum class FontError { kNone, kNotFound, kInvalid };

// 8 pixels wide; one byte per row, bit 7 leftmost; indexed by PC character.
struct BitmapFont {
  int height = 0;
  std::vector<std::uint8_t> rows;  // 256 * height

  std::uint8_t Row(std::uint8_t c, int y) const {
    return rows[static_cast<std::size_t>(c) * static_cast<std::size_t>(height) +
                static_cast<std::size_t>(y)];
  }
};

// Reads a PSF (version 1 or 2, gzip-compressed or not) with glyphs 8 pixels wide and a
// Unicode table. Characters the font lacks show as a look-alike or "?"; an 8x8 font gets
// our own Greek letters (ReplaceGreekGlyphs8).
std::unique_ptr<BitmapFont> LoadBitmapFont(const std::string& file_name, FontError* error);

// Puts our own bitmaps of the PC set's Greek letters 0xE0-0xF0 into an 8x8 font.
void ReplaceGreekGlyphs8(BitmapFont& font);

// A stroked glyph in font units, y growing downwards: the capital height runs from
// kCapTop to kBaseline. A stroke is a polyline; the pen lifts between strokes.
struct StrokeGlyph {
  int left = 0, right = 0;  // the advance is right - left
  std::vector<std::vector<std::array<int, 2>>> strokes;
};

struct StrokeFont {
  static constexpr int kCapTop = -12;
  static constexpr int kBaseline = 9;
  std::array<StrokeGlyph, 256> glyphs;  // indexed by PC character
  double scale = 1.0;                   // pixels per font unit at size 1
  // A single-stroke drawing of the same face for the smallest sizes, where strokes a
  // pixel apart fill a letter in: the strokes of these glyphs, centred in the advance
  // of `glyphs`, so every width stays the font's own. Empty when none was added.
  std::array<StrokeGlyph, 256> single_strokes;
  bool has_single_strokes = false;
};

// Reads a Hershey file (".jhf": glyphs for ASCII 32 on) and adds our own strokes for
// the arrows 0x18-0x1B, the degree sign, plus-minus, sigma and mu. `scale` is kept in
// the font.
std::unique_ptr<StrokeFont> LoadStrokeFont(const std::string& file_name, double scale,
                                           FontError* error);

// Adds the glyphs of the Hershey file `file_name` (with our own PC strokes) as the
// single-stroke drawing of `font`; false, and nothing changed, when it cannot be read.
bool AddSingleStrokeFace(StrokeFont& font, const std::string& file_name);

// Parses the text of a Hershey file into glyphs 32, 33, ...; false when it is malformed.
bool ParseHersheyText(const std::string& text, StrokeFont& font);

// The strokes we add to every stroked font for characters Hershey's files lack.
void AddPcStrokeGlyphs(StrokeFont& font);

}  // namespace pc
