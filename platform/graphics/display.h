// How the graphics screen is shown: in an SDL window when a display is available,
// otherwise kept in memory only (headless). In both the screen can be written to a PNG
// file as it is shown, palette applied, and tests read the colour indices directly
// (GraphicsScreen()).
//
// PCSIM_VIDEO selects: "headless" (never a window; what tests use), "window" or unset
// (a window when DISPLAY or WAYLAND_DISPLAY is set and SDL can open one, else
// headless), "none" (a PC without a graphics adapter: the graphics start fails with
// grNotDetected). PCSIM_WINDOW_SCALE (1 to 4) enlarges the window.
//
// In the window, keys go to the BIOS keyboard queue with their PC scan codes; Print
// Screen writes "screen-NNN.png" into the current directory; closing the window ends
// the program (status 1) through pc::Exit, so registered cleanups run.
#pragma once

#include <string>

#include "platform/graphics/framebuffer.h"

namespace pc {

enum class VideoKind { kHeadless, kWindow, kNone };

// What PCSIM_VIDEO and the environment ask for.
VideoKind RequestedVideo();

// The screen's colour indices and palette, for tests and screenshots. It keeps the last
// picture after the graphics mode is closed, until the next start clears it.
const Framebuffer& GraphicsScreen();

// True while the screen is shown in a window.
bool ScreenInWindow();

// Writes the screen as shown to `path` (PNG, 640 x 480, a 16-entry colour map); false
// when the file cannot be written.
bool WriteScreenPng(const std::string& path);

namespace gfx {
// Called by the graphics start and close.
void OpenDisplay();
void CloseDisplay();
}  // namespace gfx

}  // namespace pc
