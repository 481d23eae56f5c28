#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/graphics/fonts.h"
#include "platform/graphics/pc_charset.h"

namespace pc {

namespace {

// Reads a whole file, gzip-compressed or plain; false when it cannot be read.
bool ReadMaybeCompressed(const std::string& path, std::vector<std::uint8_t>& out) {
  // zlib hands back a file without a gzip header unchanged, so one read loop serves both kinds.
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out.clear();
  std::uint8_t buffer[16384];
  for (;;) {
    const int n = gzread(f, buffer, sizeof buffer);
    if (n < 0) {
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  // A gzip stream that breaks off early can show up only here, as a close status other than Z_OK,
  // so the status decides the result.
  return gzclose(f) == Z_OK;
}

unsigned Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting 0x80 or more left by 24 would not
  // fit an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// `bitmaps` points into the file data given to the parser, so that vector must outlive this struct
// and stay unmodified. The values of `by_unicode` are glyph numbers below `count`.
struct PsfGlyphs {
  int height = 0;
  std::size_t count = 0;
  std::size_t bytes_per_glyph = 0;
  const std::uint8_t* bitmaps = nullptr;
  std::map<char32_t, std::size_t> by_unicode;
};

// PSF1: 0x36 0x04, mode, height; 256 or 512 glyphs of `height` bytes; the Unicode table
// has 16-bit entries, 0xFFFF ends a glyph's list and 0xFFFE starts its sequences.
bool ParsePsf1(const std::vector<std::uint8_t>& d, PsfGlyphs& g) {
  if (d.size() < 4) return false;
  const int mode = d[2];
  g.height = d[3];
  g.count = (mode & 0x01) ? 512 : 256;
  g.bytes_per_glyph = static_cast<std::size_t>(g.height);
  // With 256 glyphs of 8 bytes the table starts at 4 + 256 * 8 = 2052.
  const std::size_t table = 4 + g.count * g.bytes_per_glyph;
  // Glyphs are found by Unicode character alone, so a font without the table is refused.
  if ((mode & 0x02) == 0 || d.size() < table) return false;
  g.bitmaps = d.data() + 4;
  std::size_t glyph = 0;
  bool in_sequences = false;
  // A table that ends early is accepted: the remaining glyphs just get no characters, and an odd
  // last byte is ignored.
  for (std::size_t i = table; i + 1 < d.size() && glyph < g.count; i += 2) {
    const unsigned v = Le16(&d[i]);
    if (v == 0xFFFF) {
      ++glyph;
      in_sequences = false;
    } else if (v == 0xFFFE) {
      in_sequences = true;
    } else if (!in_sequences) {
      // emplace keeps the first glyph when a character is listed twice.
      g.by_unicode.emplace(static_cast<char32_t>(v), glyph);
    }
  }
  return true;
}

// PSF2: a 32-byte header (magic, version, header size, flags, count, bytes per glyph,
// height, width); the Unicode table is UTF-8, 0xFF ends a glyph's list, 0xFE starts
// its sequences.
bool ParsePsf2(const std::vector<std::uint8_t>& d, PsfGlyphs& g) {
  if (d.size() < 32) return false;
  const std::uint32_t header = Le32(&d[8]);
  const std::uint32_t flags = Le32(&d[12]);
  g.count = Le32(&d[16]);
  g.bytes_per_glyph = Le32(&d[20]);
  g.height = static_cast<int>(Le32(&d[24]));
  const std::uint32_t width = Le32(&d[28]);
  // At 8 pixels wide a row is one byte, so the bytes per glyph must equal the height.
  if (width != 8 || (flags & 1) == 0 || g.bytes_per_glyph != static_cast<std::size_t>(g.height))
    return false;
  const std::size_t table = header + g.count * g.bytes_per_glyph;
  if (d.size() < table) return false;
  g.bitmaps = d.data() + header;
  std::size_t glyph = 0;
  bool in_sequences = false;
  for (std::size_t i = table; i < d.size() && glyph < g.count;) {
    const std::uint8_t b = d[i];
    if (b == 0xFF) {
      ++glyph;
      in_sequences = false;
      ++i;
      continue;
    }
    if (b == 0xFE) {
      in_sequences = true;
      ++i;
      continue;
    }
    // The lead byte gives the length, and its low bits start the character. For 0xCE 0xB1 the
    // length is 2, 0xCE & 0x1F is 0x0E, and (0x0E << 6) | 0x31 gives 0x3B1.
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // A character cut off by the end of the data refuses the whole font, unlike a table that
    // merely stops.
    if (i + static_cast<std::size_t>(len) > d.size()) return false;
    char32_t c = len == 1 ? b : static_cast<char32_t>(b & (0x3F >> (len - 1)));
    for (int k = 1; k < len; ++k) c = (c << 6) | (d[i + static_cast<std::size_t>(k)] & 0x3F);
    if (!in_sequences) g.by_unicode.emplace(c, glyph);
    i += static_cast<std::size_t>(len);
  }
  return true;
}

// Look-alikes for the few PC characters that some console fonts lack.
char32_t Substitute(char32_t c) {
  switch (c) {
    case 0x25BA: return 0x25B6;  // pointer right -> triangle right
    case 0x25C4: return 0x25C0;
    case 0x2261: return U'=';
    case 0x2229: return U'n';
    case 0x221E: return U'8';
    case 0x2310: return 0x00AC;
    case 0x20A7: return U'P';
    default: return U'?';
  }
}

}  // namespace

std::string FindFontFile(const std::string& name) {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("PCSIM_FONT_PATH"); env != nullptr) {
    std::string_view list(env);
    while (!list.empty()) {
      const auto colon = list.find(':');
      const auto dir = list.substr(0, colon);
      if (!dir.empty()) dirs.emplace_back(dir);
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  // A variable that is unset, empty or holds nothing but colons leaves the list empty and brings
  // in the defaults.
  if (dirs.empty()) {
    dirs.emplace_back("/usr/share/hershey-fonts");
    dirs.emplace_back("/usr/share/consolefonts");
  }
  for (const auto& dir : dirs) {
    // The error_code overload makes an unreadable directory count as "not here" instead of
    // throwing.
    std::error_code ec;
    const auto path = std::filesystem::path(dir) / name;
    if (std::filesystem::is_regular_file(path, ec)) return path.string();
  }
  return {};
}

// `error` must not be null: it is written on every path, and moves from kNotFound to kInvalid once
// the file has been read.
std::unique_ptr<BitmapFont> LoadBitmapFont(const std::string& file_name, FontError* error) {
  *error = FontError::kNotFound;
  const std::string path = FindFontFile(file_name);
  std::vector<std::uint8_t> data;
  if (path.empty() || !ReadMaybeCompressed(path, data)) return nullptr;
  *error = FontError::kInvalid;
  PsfGlyphs g;
  const bool ok = data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04
                      ? ParsePsf1(data, g)
                      : data.size() >= 4 && Le32(data.data()) == 0x864AB572 && ParsePsf2(data, g);
  // The height is checked here for both formats, before it sizes the rows.
  if (!ok || g.height <= 0 || g.height > 32) return nullptr;

  auto font = std::make_unique<BitmapFont>();
  font->height = g.height;
  font->rows.assign(256 * static_cast<std::size_t>(g.height), 0);
  auto glyph_of = [&g](char32_t u) -> const std::uint8_t* {
    const auto it = g.by_unicode.find(u);
    return it == g.by_unicode.end() ? nullptr : g.bitmaps + it->second * g.bytes_per_glyph;
  };
  for (int c = 0; c < 256; ++c) {
    const char32_t u = PcCharToUnicode(static_cast<std::uint8_t>(c));
    const std::uint8_t* src = glyph_of(u);
    // The order is the character itself, its look-alike, then "?".
    if (src == nullptr) src = glyph_of(Substitute(u));
    if (src == nullptr) src = glyph_of(U'?');
    if (src == nullptr) continue;  // left blank
    std::copy(src, src + g.height,
              font->rows.begin() + static_cast<std::ptrdiff_t>(c) * g.height);
  }
  // This follows the copy so that our own letters replace the font's.
  ReplaceGreekGlyphs8(*font);
  *error = FontError::kNone;
  return font;
}

}  // namespace pc
