// Pixels, lines with their styles, rectangles, polylines and filled bars.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/graph_state.h"

namespace pc {

namespace gfx {

namespace {

struct ClipRect {
  int x0, y0, x1, y1;
};

// The viewport when clipping is on, else the whole screen.
ClipRect CurrentClip() {
  const auto& v = St().view;
  if (v.clip != 0) return {v.left, v.top, v.right, v.bottom};
  return {0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1};
}

// Coordinates are ints, so products of two extents need more than 64 bits.
__extension__ typedef __int128 Wide;

bool PatternBit(unsigned pattern, std::int64_t position) {
  return ((pattern >> (15 - static_cast<int>(position & 15))) & 1) != 0;
}

// Rounds a / b (b > 0) to the nearest integer, halves away from zero.
std::int64_t RoundDiv(Wide a, Wide b) {
  return static_cast<std::int64_t>(a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)));
}

}  // namespace

void PlotClipped(int sx, int sy, int color, bool xor_mode) {
  const ClipRect c = CurrentClip();
  if (sx < c.x0 || sx > c.x1 || sy < c.y0 || sy > c.y1) return;
  auto& fb = Screen();
  fb.Set(sx, sy, xor_mode ? (fb.At(sx, sy) ^ color) : color);
}

// Pixel k of the line (k = 0 .. n, n the longer extent) lies k steps along the longer
// axis and round(k * minor / n) along the other, so each pixel is computed directly and
// only the steps inside the clip range are visited.
int DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
             unsigned pattern, int thickness, int color, bool xor_mode, int phase,
             bool skip_first) {
  const std::int64_t dx = x2 - x1;
  const std::int64_t dy = y2 - y1;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t n = x_major ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t major0 = x_major ? x1 : y1;
  const std::int64_t minor0 = x_major ? y1 : x1;
  const std::int64_t major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t minor_delta = x_major ? dy : dx;

  const ClipRect c = CurrentClip();
  const std::int64_t lo = x_major ? c.x0 : c.y0;
  const std::int64_t hi = x_major ? c.x1 : c.y1;
  const std::int64_t minor_lo = x_major ? c.y0 : c.x0;
  const std::int64_t minor_hi = x_major ? c.y1 : c.x1;
  // Steps k whose major coordinate major0 + major_step * k lies in [lo, hi].
  std::int64_t k_first = major_step > 0 ? lo - major0 : major0 - hi;
  std::int64_t k_last = major_step > 0 ? hi - major0 : major0 - lo;
  k_first = std::max<std::int64_t>(k_first, skip_first ? 1 : 0);
  k_last = std::min(k_last, n);
  const int extra = thickness == THICK_WIDTH ? 1 : 0;
  for (std::int64_t k = k_first; k <= k_last; ++k) {
    if (!PatternBit(pattern, phase + k)) continue;
    const std::int64_t major = major0 + major_step * k;
    const std::int64_t minor = minor0 + (n == 0 ? 0 : RoundDiv(Wide{k} * minor_delta, n));
    for (int w = -extra; w <= extra; ++w) {
      const std::int64_t m = minor + w;
      if (m < minor_lo || m > minor_hi) continue;
      const int px = static_cast<int>(x_major ? major : m);
      const int py = static_cast<int>(x_major ? m : major);
      PlotClipped(px, py, color, xor_mode);
    }
  }
  return static_cast<int>((phase + n + 1) & 15);
}

int ToScreen(std::int64_t v, int origin) {
  constexpr std::int64_t kFar = 1 << 28;
  return static_cast<int>(std::clamp<std::int64_t>(v + origin, -kFar, kFar));
}

unsigned LinePattern() {
  switch (St().line.linestyle) {
    case DOTTED_LINE: return 0xCCCC;
    case CENTER_LINE: return 0xFC38;
    case DASHED_LINE: return 0xF0F0;
    case USERBIT_LINE: return St().line.upattern & 0xFFFF;
    default: return 0xFFFF;
  }
}

}  // namespace gfx

using gfx::Ready;
using gfx::St;

namespace {

// A line in viewport coordinates with the current settings.
int ViewLine(int x1, int y1, int x2, int y2, int phase = 0, bool skip_first = false) {
  const auto& s = St();
  return gfx::DrawLine(std::int64_t{x1} + s.view.left, std::int64_t{y1} + s.view.top,
                       std::int64_t{x2} + s.view.left, std::int64_t{y2} + s.view.top,
                       gfx::LinePattern(), s.line.thickness, s.color,
                       s.write_mode == XOR_PUT, phase, skip_first);
}

// 8x8 patterns of the fill styles 2 to 11, top row first, bit 7 leftmost.
constexpr std::uint8_t kFillPatterns[10][8] = {
    {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slashes
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // heavy slashes
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // heavy backslashes
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleaved
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

}  // namespace

void putpixel(int x, int y, int color) {
  if (!Ready()) return;
  gfx::PlotClipped(gfx::ToScreen(x, St().view.left), gfx::ToScreen(y, St().view.top),
                   color & 0x0F);
}

unsigned getpixel(int x, int y) {
  if (!Ready()) return 0;
  return gfx::Screen().At(gfx::ToScreen(x, St().view.left), gfx::ToScreen(y, St().view.top));
}

void setlinestyle(int linestyle, unsigned pattern, int thickness) {
  if (thickness == 0) thickness = NORM_WIDTH;
  if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
      (thickness != NORM_WIDTH && thickness != THICK_WIDTH))
    return gfx::Fail(grError);
  St().line = {linestyle, pattern & 0xFFFF, thickness};
}

void getlinesettings(linesettingstype* settings) { *settings = St().line; }

void setwritemode(int mode) {
  if (mode == COPY_PUT || mode == XOR_PUT) St().write_mode = mode;
}

void line(int x1, int y1, int x2, int y2) {
  if (Ready()) ViewLine(x1, y1, x2, y2);
}

void lineto(int x, int y) {
  if (Ready()) ViewLine(St().cp_x, St().cp_y, x, y);
  moveto(x, y);
}

void linerel(int dx, int dy) { lineto(St().cp_x + dx, St().cp_y + dy); }

void rectangle(int left, int top, int right, int bottom) {
  if (!Ready()) return;
  ViewLine(left, top, right, top);
  ViewLine(right, top, right, bottom);
  ViewLine(right, bottom, left, bottom);
  ViewLine(left, bottom, left, top);
}

void drawpoly(int n, const int* points) {
  if (!Ready() || n <= 0) return;
  if (n == 1) {
    ViewLine(points[0], points[1], points[0], points[1]);
    return;
  }
  int phase = 0;
  for (int i = 0; i + 1 < n; ++i) {
    const int* p = points + 2 * i;
    // Every corner is drawn once: later segments leave out their first pixel.
    phase = ViewLine(p[0], p[1], p[2], p[3], i == 0 ? 0 : (phase + 15) & 15, i > 0);
  }
}

void setfillstyle(int pattern, int color) {
  if (pattern < EMPTY_FILL || pattern > USER_FILL) return gfx::Fail(grError);
  St().fill = {pattern, color & 0x0F};
}

void setfillpattern(const char* pattern, int color) {
  for (int i = 0; i < 8; ++i) St().user_fill[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(pattern[i]);
  St().fill = {USER_FILL, color & 0x0F};
}

void getfillsettings(fillsettingstype* settings) { *settings = St().fill; }

void bar(int left, int top, int right, int bottom) {
  if (!Ready()) return;
  const auto& s = St();
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  int x0 = gfx::ToScreen(left, s.view.left), x1 = gfx::ToScreen(right, s.view.left);
  int y0 = gfx::ToScreen(top, s.view.top), y1 = gfx::ToScreen(bottom, s.view.top);
  const int cx0 = s.view.clip ? s.view.left : 0, cx1 = s.view.clip ? s.view.right : getmaxx();
  const int cy0 = s.view.clip ? s.view.top : 0, cy1 = s.view.clip ? s.view.bottom : getmaxy();
  x0 = std::max(x0, cx0);
  x1 = std::min(x1, cx1);
  y0 = std::max(y0, cy0);
  y1 = std::min(y1, cy1);
  const std::uint8_t* pattern = nullptr;
  if (s.fill.pattern == USER_FILL) pattern = s.user_fill.data();
  if (s.fill.pattern > SOLID_FILL && s.fill.pattern < USER_FILL)
    pattern = kFillPatterns[s.fill.pattern - 2];
  auto& fb = gfx::Screen();
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int c = s.fill.pattern == EMPTY_FILL ? 0 : s.fill.color;
      if (pattern != nullptr && ((pattern[y & 7] >> (7 - (x & 7))) & 1) == 0) c = 0;
      fb.Set(x, y, c);
    }
  }
}

}  // namespace pc
