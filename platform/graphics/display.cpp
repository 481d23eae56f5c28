/*
 * Chooses between window and memory for the graphics screen, ties the window to the keyboard, and
 * saves the screen as a PNG. OpenDisplay creates the window and registers a key source that polls
 * it, so window events are handled when the keyboard is polled; CloseDisplay undoes both. The
 * window and its source belong to the current machine.
 */
#include "platform/graphics/display.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics/graph_state.h"
#include "platform/graphics/sdl_window.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pc {

namespace {

struct DisplayState {
  std::unique_ptr<gfx::SdlWindow> window;
  // 0 means that no source is registered.
  int key_source = 0;
};

DisplayState& Ds() { return Machine::Current().Part<DisplayState>(); }

}  // namespace

VideoKind RequestedVideo() {
  const char* v = std::getenv("PCSIM_VIDEO");
  if (v != nullptr && std::strcmp(v, "headless") == 0) return VideoKind::kHeadless;
  if (v != nullptr && std::strcmp(v, "none") == 0) return VideoKind::kNone;
  // An explicit "window" is returned without a look at the display variables, while an unknown
  // value counts as unset.
  if (v != nullptr && std::strcmp(v, "window") == 0) return VideoKind::kWindow;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x != nullptr && *x != '\0') || (w != nullptr && *w != '\0');
  return display ? VideoKind::kWindow : VideoKind::kHeadless;
}

const Framebuffer& GraphicsScreen() { return gfx::Screen(); }

bool ScreenInWindow() { return Ds().window != nullptr; }

bool WriteScreenPng(const std::string& path) {
  const Framebuffer& fb = gfx::Screen();
  // Three bytes per colour: colour 2 fills entries 6, 7 and 8.
  std::vector<png_byte> colormap(3 * Framebuffer::kColors);
  for (int i = 0; i < Framebuffer::kColors; ++i) {
    const Rgb c = fb.Shown(i);
    colormap[static_cast<std::size_t>(3 * i)] = c.r;
    colormap[static_cast<std::size_t>(3 * i + 1)] = c.g;
    colormap[static_cast<std::size_t>(3 * i + 2)] = c.b;
  }
  png_image image;
  // libpng's simplified interface expects a zeroed structure with the version set.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = Framebuffer::kWidth;
  image.height = Framebuffer::kHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = Framebuffer::kColors;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, fb.pixels().data(),
                                         Framebuffer::kWidth, colormap.data());
  png_image_free(&image);
  return ok != 0;
}

namespace gfx {

void OpenDisplay() {
  auto& d = Ds();
  // A window already open is kept, so a repeated call adds neither a second window nor a second
  // source.
  if (RequestedVideo() == VideoKind::kWindow && !d.window) d.window = SdlWindow::Open(Screen());
  if (d.window && d.key_source == 0)
    d.key_source = AddKeySource([] {
      // The window is looked up at each poll, not captured, so no stale pointer is left after a
      // close.
      if (Ds().window) Ds().window->Poll();
    });
}

void CloseDisplay() {
  auto& d = Ds();
  if (d.key_source != 0) RemoveKeySource(d.key_source);
  d.key_source = 0;
  d.window.reset();
}

}  // namespace gfx
}  // namespace pc
