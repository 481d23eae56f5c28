// The SDL2 window that shows the graphics screen (used by display.cpp only).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/framebuffer.h"

namespace pc::gfx {

class SdlWindow {
 public:
  // A window showing `screen`; nullptr when SDL cannot open one (no display).
  static std::unique_ptr<SdlWindow> Open(const Framebuffer& screen);
  virtual ~SdlWindow() = default;
  // Takes the window's events (keys to the BIOS queue) and redraws it when the screen
  // changed, at most about 60 times a second.
  virtual void Poll() = 0;
};

// The BIOS key word (scan code << 8 | character) of a printable PC character typed on
// a US keyboard; 0 for characters no key gives.
std::uint16_t BiosKeyForChar(std::uint8_t pc_char);

}  // namespace pc::gfx
