// The 640 by 480 screen of the 16-colour graphics mode: one colour index per pixel.
// Indices are turned into colours only when the screen is shown (window, screenshot),
// through the 16 palette registers, so a palette change recolours what is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// An EGA palette value, bits rgbRGB (bit 0 blue at 2/3, bit 3 blue at 1/3, and so on for
// green and red); only the low 6 bits count.
Rgb EgaColor(int value);

class Framebuffer {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kColors = 16;

  Framebuffer();

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
  // The colour index at (x, y); 0 outside the screen.
  std::uint8_t At(int x, int y) const { return Inside(x, y) ? pixels_[Index(x, y)] : 0; }
  // Sets one pixel; ignored outside the screen. Only the low 4 bits of `color` count.
  void Set(int x, int y, int color) {
    if (Inside(x, y)) {
      pixels_[Index(x, y)] = static_cast<std::uint8_t>(color & 0x0F);
      ++generation_;
    }
  }
  void Fill(int color);
  // Moves the picture up by `rows` rows and fills the freed rows at the bottom with `color`.
  void ScrollUp(int rows, int color);

  // Palette register `index` (0-15) holds an EGA value (low 6 bits kept).
  void SetPaletteEntry(int index, int ega_value);
  int PaletteEntry(int index) const { return palette_[index & 0x0F]; }
  void ResetPalette();
  // What colour index `index` shows now.
  Rgb Shown(int index) const { return EgaColor(palette_[index & 0x0F]); }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Grows with every change of a pixel or the palette; a display redraws when it moved.
  std::uint64_t generation() const { return generation_; }

 private:
  static int Index(int x, int y) { return y * kWidth + x; }

  std::vector<std::uint8_t> pixels_;
  std::array<int, kColors> palette_{};
  std::uint64_t generation_ = 0;
};

// The standard EGA/VGA palette: the 16 colours black, blue, green, cyan, red, magenta,
// brown, light grey, dark grey, ... white.
const std::array<int, Framebuffer::kColors>& DefaultEgaPalette();

}  // namespace pc
