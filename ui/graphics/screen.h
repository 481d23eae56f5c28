// The graphics screen of the acquisition and diagnostic programs: starting the graphics
// mode, the screen globals, the whole-screen viewport and full-screen framed windows.
//
// The toolkit's drawing routines set the line style, colour, fill, text style and
// justification they need and leave them so; routines that draw outside plot frames set
// the whole screen as viewport first (FullPort).
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

// Set once by Initialize_Graphics: the largest pixel column and row (639, 479).
extern std::int16_t ScrMaxX;
extern std::int16_t ScrMaxY;
// The driver handed to the graphics start (0, detect) and set by it; the mode chosen.
extern std::int16_t GraphDriver;
extern std::int16_t GraphMode;
// Provided for programs; none of the suite reads them.
extern pc::palettetype palette;
extern std::int16_t MaxColors;
extern double AspectRatio;

// A framed window, filled by its caller.
struct WindowFrameType {
  char Title[80];  // NUL-terminated, centred in the title strip
  std::int16_t X1, Y1;  // top-left corner
  std::int16_t X2, Y2;  // bottom-right corner, inclusive
  std::int16_t FrameColor;      // fill of the whole window face
  std::int16_t BorderColor;     // the outline
  std::int16_t TextColor;       // the title text
  std::int16_t TextBackground;  // fill of the title strip
};

// Starts the graphics mode with the linked-in EGA/VGA driver (detection) and sets the
// screen globals. Does not return on failure: prints " Graphics System Error: %s\n"
// with the library's text on the console, runs the cleanups the program registered
// (pc::RegisterCleanup: the analog board, a serial port) and ends with status 1.
void Initialize_Graphics();

// The whole screen as viewport, clipping on.
void FullPort();

// FullPort; fills the window in FrameColor and its title strip (the top 17 rows) in
// TextBackground, outlines it in BorderColor and centres the title in the default font
// 5 rows below the top; a title wider than the window is clipped only by the screen.
void DrawWindow(const WindowFrameType* w);
