/*
 * Holds the picture as colour indices and the palette beside it, and converts palette values to
 * RGB. Every operation on the picture or palette here also advances the generation counter, even
 * if the new values equal the old ones.
 */
#include "platform/graphics/framebuffer.h"

#include <algorithm>

namespace pc {

Rgb EgaColor(int value) {
  auto channel = [value](int hi_bit, int lo_bit) {
    // The first bit adds two thirds, the second one third: value 20 has bits 2 and 4 set, giving
    // red 0xAA, green 0x55, blue 0.
    return static_cast<std::uint8_t>(((value >> hi_bit) & 1) * 0xAA + ((value >> lo_bit) & 1) * 0x55);
  };
  return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

const std::array<int, Framebuffer::kColors>& DefaultEgaPalette() {
  static const std::array<int, Framebuffer::kColors> palette = {
      0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return palette;
}

Framebuffer::Framebuffer() : pixels_(static_cast<std::size_t>(kWidth) * kHeight, 0) {
  ResetPalette();
}

void Framebuffer::Fill(int color) {
  std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(color & 0x0F));
  ++generation_;
}

void Framebuffer::ScrollUp(int rows, int color) {
  // Clamping keeps both ranges inside the buffer: 480 or more clears everything, a negative count
  // moves nothing.
  rows = std::clamp(rows, 0, kHeight);
  const auto shift = static_cast<std::ptrdiff_t>(rows) * kWidth;
  std::copy(pixels_.begin() + shift, pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - shift, pixels_.end(), static_cast<std::uint8_t>(color & 0x0F));
  ++generation_;
}

void Framebuffer::SetPaletteEntry(int index, int ega_value) {
  palette_[index & 0x0F] = ega_value & 0x3F;
  ++generation_;
}

void Framebuffer::ResetPalette() {
  palette_ = DefaultEgaPalette();
  ++generation_;
}

}  // namespace pc
