// The graphics library's state between calls, shared by its source files (not for
// programs: they use graphics.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/fonts.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

namespace pc::gfx {

struct State {
  bool open = false;
  unsigned session = 0;  // counts graphics starts
  int result = grOk;
  bool driver_registered = false;
  int mode = VGAHI;

  viewporttype view{0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1, 1};
  int cp_x = 0, cp_y = 0;  // current position, viewport coordinates
  int color = 15;
  int bkcolor = 0;
  linesettingstype line{SOLID_LINE, 0xFFFF, NORM_WIDTH};
  int write_mode = COPY_PUT;
  fillsettingstype fill{SOLID_FILL, 15};
  std::array<std::uint8_t, 8> user_fill{};
  textsettingstype text{DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};

  std::unique_ptr<BitmapFont> bitmap_font;   // 8x8, the default font
  std::unique_ptr<BitmapFont> console_font;  // 8x16 cells of console text
  std::array<std::unique_ptr<StrokeFont>, 3> stroke_fonts;  // by font number
  std::function<bool(const std::string&)> previous_taker;    // the screenshot's, while open
};

State& St();
Framebuffer& Screen();

// Records a failure for graphresult().
inline void Fail(int code) { St().result = code; }
// True when graphics is open; otherwise records grNoInitGraph.
bool Ready();

// Plots a pixel given in screen coordinates, clipped to the viewport when clipping is
// on; `xor_mode` combines instead of replacing.
void PlotClipped(int sx, int sy, int color, bool xor_mode = false);

// A line in screen coordinates with a 16-bit pattern (bit 15 first), whose first pixel
// takes pattern position `phase`; returns the phase after the last pixel. With
// `skip_first` the first pixel is left out (a polyline's shared corner). Huge
// coordinates are handled without stepping through the pixels off the screen.
int DrawLine(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
             unsigned pattern, int thickness, int color, bool xor_mode, int phase,
             bool skip_first);

// A viewport coordinate turned into a screen one, kept far beyond the screen but within
// the int range (the viewport's origin is added to callers' ints).
int ToScreen(std::int64_t v, int origin);

// The pattern of the current line style.
unsigned LinePattern();

}  // namespace pc::gfx
