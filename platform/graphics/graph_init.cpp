// Opening and closing the graphics mode, result codes, palette, viewport and the
// drawing settings that are plain state.
#include <cstdlib>

#include "platform/graphics/display.h"
#include "platform/graphics/graph_state.h"
#include "platform/machine.h"
#include "platform/screenshot.h"

namespace pc {

const GraphicsDriverImage kEgaVgaDriver{"EGA/VGA", VGA};

namespace gfx {

State& St() { return Machine::Current().Part<State>(); }

Framebuffer& Screen() { return Machine::Current().Part<Framebuffer>(); }

bool Ready() {
  if (St().open) return true;
  Fail(grNoInitGraph);
  return false;
}

namespace {

// Covers a program that ends without closegraph, which clears `open` and so keeps the picture from
// being written here again. The machine is tested before St(), because St() reaches its state
// through the current machine.
void ScreenshotOnExit() {
  const char* path = std::getenv("PCSIM_SCREENSHOT");
  if (path == nullptr || *path == '\0' || Machine::CurrentOrNull() == nullptr || !St().open) return;
  WriteScreenPng(path);
}

}  // namespace
}  // namespace gfx

using gfx::Fail;
using gfx::Ready;
using gfx::St;

int registerdriver(const GraphicsDriverImage& image) {
  // Identity is by address, so a copy of the driver image with equal contents is rejected.
  if (&image != &kEgaVgaDriver) {
    Fail(grInvalidDriver);
    return grInvalidDriver;
  }
  St().driver_registered = true;
  return VGA;
}

void detectgraph(int* driver, int* mode) {
  if (RequestedVideo() == VideoKind::kNone) {
    *driver = grNotDetected;
    Fail(grNotDetected);
    return;
  }
  *driver = VGA;
  *mode = VGAHI;
}

void initgraph(int* driver, int* mode, const char* /*path*/) {
  auto& s = St();
  // Reports a failure in both places a caller may look: the stored result code and *driver.
  auto fail = [&](int code) {
    Fail(code);
    *driver = code;
  };
  // Reopening ends the old session first. Otherwise previous_taker would be overwritten with this
  // library's own taker and the earlier one lost.
  if (s.open) closegraph();
  if (*driver == DETECT) {
    // Detection works on locals, so the caller's *mode stays as it was when no adapter is found; d
    // then holds the negative code.
    int d = DETECT, m = VGAHI;
    detectgraph(&d, &m);
    if (d < 0) return fail(d);
    *driver = d;
    *mode = m;
  } else if (RequestedVideo() == VideoKind::kNone) {
    return fail(grNotDetected);
  }
  if (*driver != VGA) return fail(grInvalidDriver);
  if (*mode != VGAHI) return fail(grInvalidMode);
  // No driver files exist here: only the linked-in driver can be loaded.
  if (!s.driver_registered) return fail(grFileNotFound);

  FontError err = FontError::kNone;
  // The font goes into a local first, so a failure up to here leaves the fonts and drawing
  // settings in the state untouched.
  auto bitmap = LoadBitmapFont(kBitmapFontFile, &err);
  // A file that loads but is not 8 pixels high counts as invalid, like one the loader itself calls
  // invalid; other failures are reported as not found.
  if (!bitmap || bitmap->height != 8)
    return fail(err == FontError::kInvalid || bitmap ? grInvalidFont : grFontNotFound);
  s.console_font = LoadBitmapFont(kConsoleFontFile, &err);  // optional: 8x8 doubled else
  s.bitmap_font = std::move(bitmap);
  // Dropping the stroked fonts makes each session start without fonts cached by the one before.
  for (auto& f : s.stroke_fonts) f.reset();

  gfx::Screen().Fill(0);
  gfx::Screen().ResetPalette();
  s.view = {0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1, 1};
  s.cp_x = s.cp_y = 0;
  s.color = getmaxcolor();
  s.bkcolor = 0;
  s.line = {SOLID_LINE, 0xFFFF, NORM_WIDTH};
  s.write_mode = COPY_PUT;
  s.fill = {SOLID_FILL, getmaxcolor()};
  s.text = {DEFAULT_FONT, HORIZ_DIR, 1, LEFT_TEXT, TOP_TEXT};
  s.mode = *mode;
  s.open = true;
  ++s.session;
  s.result = grOk;

  // A static initialiser runs once per process, so opening graphics repeatedly registers a single
  // exit hook.
  static const bool exit_hook = std::atexit(gfx::ScreenshotOnExit) == 0;
  (void)exit_hook;
  // The current taker must be saved before it is replaced, since closegraph puts it back.
  s.previous_taker = CurrentScreenshotTaker();
  SetScreenshotTaker([](const std::string& path) { return WriteScreenPng(path); });
  gfx::OpenDisplay();
}

void closegraph() {
  auto& s = St();
  if (!s.open) return;
  // The picture is written while the session is still open, before the display is closed.
  if (const char* path = std::getenv("PCSIM_SCREENSHOT"); path != nullptr && *path != '\0')
    WriteScreenPng(path);
  gfx::CloseDisplay();
  SetScreenshotTaker(std::move(s.previous_taker));
  // A moved-from std::function has an unspecified value, so it is emptied explicitly.
  s.previous_taker = nullptr;
  s.open = false;
  s.bitmap_font.reset();
  s.console_font.reset();
  for (auto& f : s.stroke_fonts) f.reset();
}

// Reading clears the code, so a second call in a row gives grOk. Until it is read, a newer failure
// replaces an older one, while a successful setviewport, for example, leaves it standing.
int graphresult() {
  const int r = St().result;
  St().result = grOk;
  return r;
}

const char* grapherrormsg(int code) {
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics mode not open";
    case grNotDetected: return "No graphics hardware detected";
    case grFileNotFound: return "Graphics driver file not found";
    case grInvalidDriver: return "Invalid graphics driver";
    case grNoLoadMem: return "Not enough memory for the graphics driver";
    case grFontNotFound: return "Font file not found";
    case grInvalidMode: return "Graphics mode not supported by the driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics input/output error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Unknown graphics error";
  }
}

int getgraphmode() { return Ready() ? St().mode : grNoInitGraph; }
int getmaxx() { return Framebuffer::kWidth - 1; }
int getmaxy() { return Framebuffer::kHeight - 1; }
int getmaxcolor() { return Framebuffer::kColors - 1; }

void getaspectratio(int* xasp, int* yasp) {
  *xasp = 10000;
  *yasp = 10000;
}

void setpalette(int colornum, int color) {
  if (!Ready()) return;
  // SetPaletteEntry masks its index, so without this test register 16 would silently change
  // register 0.
  if (colornum < 0 || colornum >= Framebuffer::kColors) return Fail(grError);
  gfx::Screen().SetPaletteEntry(colornum, color);
}

void getpalette(palettetype* palette) {
  palette->size = Framebuffer::kColors;
  for (int i = 0; i < Framebuffer::kColors; ++i)
    palette->colors[i] = static_cast<signed char>(gfx::Screen().PaletteEntry(i));
}

void setallpalette(const palettetype* palette) {
  if (!Ready()) return;
  // A `size` below 16 limits the change to the first registers, and any negative entry is skipped,
  // not just -1.
  for (int i = 0; i < Framebuffer::kColors && i < palette->size; ++i)
    if (palette->colors[i] >= 0) gfx::Screen().SetPaletteEntry(i, palette->colors[i]);
}

const palettetype* getdefaultpalette() {
  // Built on the first call and kept for the whole run, so the returned pointer stays valid.
  static const palettetype p = [] {
    palettetype d{};
    d.size = Framebuffer::kColors;
    for (int i = 0; i < Framebuffer::kColors; ++i)
      d.colors[i] = static_cast<signed char>(DefaultEgaPalette()[static_cast<std::size_t>(i)]);
    return d;
  }();
  return &p;
}

void setbkcolor(int color) {
  if (!Ready()) return;
  St().bkcolor = color & 0x0F;
  // Only register 0 changes, so pixels of index 0 take the new colour without being redrawn.
  // Colour 6, for example, loads EGA value 20 from the default table, not 6.
  gfx::Screen().SetPaletteEntry(0, DefaultEgaPalette()[static_cast<std::size_t>(color & 0x0F)]);
}

int getbkcolor() { return St().bkcolor; }

void setviewport(int left, int top, int right, int bottom, int clip) {
  if (!Ready()) return;
  // Edges are inclusive: right may be 639 but not 640, and left equal to right is a viewport one
  // pixel wide.
  if (left < 0 || top < 0 || right > getmaxx() || bottom > getmaxy() || right < left ||
      bottom < top)
    return Fail(grError);
  St().view = {left, top, right, bottom, clip};
  St().cp_x = St().cp_y = 0;
}

void getviewsettings(viewporttype* viewport) { *viewport = St().view; }

void clearviewport() {
  if (!Ready()) return;
  const auto& v = St().view;
  // Both bounds are inclusive and the clip flag plays no part. The viewport stays on the screen
  // because setviewport refuses any other.
  for (int y = v.top; y <= v.bottom; ++y)
    for (int x = v.left; x <= v.right; ++x) gfx::Screen().Set(x, y, 0);
  St().cp_x = St().cp_y = 0;
}

void cleardevice() {
  if (!Ready()) return;
  gfx::Screen().Fill(0);
  St().cp_x = St().cp_y = 0;
}

void moveto(int x, int y) {
  // The position is stored unchecked, so it may lie outside the viewport; initgraph resets it.
  St().cp_x = x;
  St().cp_y = y;
}

void moverel(int dx, int dy) {
  St().cp_x += dx;
  St().cp_y += dy;
}

int getx() { return St().cp_x; }
int gety() { return St().cp_y; }
// Only the low 4 bits are kept, so 17 selects colour 1.
void setcolor(int color) { St().color = color & 0x0F; }
int getcolor() { return St().color; }

}  // namespace pc
