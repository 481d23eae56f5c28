// Images of screen rectangles: a 4-byte header (width, height as 16-bit little-endian
// words) and the rows, two pixels a byte, left pixel in the high nibble.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/graph_state.h"

namespace pc {

using gfx::Ready;
using gfx::St;

namespace {

constexpr std::int64_t kHeaderBytes = 4;

// Adding 1 before halving rounds an odd width up to a whole byte: 3 by 2 pixels take 4 + 2 * 2 = 8
// bytes.
std::int64_t ImageBytes(std::int64_t w, std::int64_t h) { return kHeaderBytes + (w + 1) / 2 * h; }

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
  // Widening before the subtraction avoids int overflow for far-apart corners, and the absolute
  // value accepts them in any order.
  const std::int64_t w = std::llabs(std::int64_t{right} - left) + 1;
  const std::int64_t h = std::llabs(std::int64_t{bottom} - top) + 1;
  const std::int64_t bytes = ImageBytes(w, h);
  return bytes > 0xFFFF ? 0xFFFFu : static_cast<unsigned>(bytes);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (!Ready()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const std::int64_t w = std::int64_t{right} - left + 1;
  const std::int64_t h = std::int64_t{bottom} - top + 1;
  // Width and height need their own tests because the header stores each in 16 bits: 70000 by 1
  // would take just 35004 bytes, yet its width would not fit. Testing them first also keeps the
  // product small.
  if (w > 0xFFFF || h > 0xFFFF || ImageBytes(w, h) > 0xFFFF) return gfx::Fail(grError);
  auto* out = static_cast<std::uint8_t*>(bitmap);
  out[0] = static_cast<std::uint8_t>(w & 0xFF);
  out[1] = static_cast<std::uint8_t>(w >> 8);
  out[2] = static_cast<std::uint8_t>(h & 0xFF);
  out[3] = static_cast<std::uint8_t>(h >> 8);
  const int x0 = gfx::ToScreen(left, St().view.left);
  const int y0 = gfx::ToScreen(top, St().view.top);
  const auto& fb = gfx::Screen();
  std::uint8_t* p = out + kHeaderBytes;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 2) {
      const int hi = fb.At(x0 + x, y0 + y);
      // With an odd width the last low nibble has no pixel and is stored as 0.
      const int lo = x + 1 < w ? fb.At(x0 + x + 1, y0 + y) : 0;
      *p++ = static_cast<std::uint8_t>((hi << 4) | lo);
    }
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!Ready()) return;
  const auto* in = static_cast<const std::uint8_t*>(bitmap);
  const int w = in[0] | (in[1] << 8);
  const int h = in[2] | (in[3] << 8);
  const auto& v = St().view;
  // Without clipping the limits are the screen edges, though the image is still placed relative to
  // the viewport's origin.
  const int cx0 = v.clip ? v.left : 0, cx1 = v.clip ? v.right : getmaxx();
  const int cy0 = v.clip ? v.top : 0, cy1 = v.clip ? v.bottom : getmaxy();
  auto& fb = gfx::Screen();
  const std::uint8_t* row = in + kHeaderBytes;
  const int row_bytes = (w + 1) / 2;
  // The source row advances in the loop header, so rows skipped by `continue` still consume their
  // bytes.
  for (int y = 0; y < h; ++y, row += row_bytes) {
    const int sy = gfx::ToScreen(std::int64_t{top} + y, v.top);
    if (sy < cy0 || sy > cy1) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = gfx::ToScreen(std::int64_t{left} + x, v.left);
      if (sx < cx0 || sx > cx1) continue;
      // Even columns take the high nibble: byte 0x4E holds 4, then 14.
      const int src = (x & 1) ? row[x / 2] & 0x0F : row[x / 2] >> 4;
      const int dst = fb.At(sx, sy);
      // COPY_PUT and unknown modes keep this value. XOR_PUT applied twice at the same place
      // restores the background.
      int c = src;
      switch (op) {
        case XOR_PUT: c = dst ^ src; break;
        case OR_PUT: c = dst | src; break;
        case AND_PUT: c = dst & src; break;
        // The mask drops the high bits set by the complement, so 5 becomes 10.
        case NOT_PUT: c = ~src & 0x0F; break;
        default: break;
      }
      fb.Set(sx, sy, c);
    }
  }
}

}  // namespace pc
