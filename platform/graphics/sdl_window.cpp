/*
 * Shows the framebuffer in an SDL window and turns SDL keyboard events into PC key words. Open
 * creates the window and draws the first picture; from then on the work happens in Poll, which
 * drains the event queue, passes keys on through PushKey and redraws when the framebuffer's
 * generation has moved. Key presses arrive by two routes: key-down events serve special keys and
 * Ctrl or Alt combinations, text events serve typed characters. The two must stay disjoint, or one
 * press would be delivered twice.
 */
#include "platform/graphics/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/display.h"
#include "platform/graphics/pc_charset.h"
#include "platform/keyboard.h"
#include "platform/process.h"

namespace pc::gfx {

namespace {

// Scan codes of the US keyboard's printable keys, by ASCII character 0x20-0x7E.
constexpr std::array<std::uint8_t, 95> kScanOfAscii = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34,
    0x35,                                                                    // space to /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,              // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                // : to @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // A-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                      // [ to `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // a-z
    0x1A, 0x2B, 0x1B, 0x29};                                                 // { to ~

// The scan code fills the high byte and the character the low one: 0x1E and 'a' give 0x1E61. A low
// byte of 0 means the key has no character.
std::uint16_t Word(int scan, int ch) { return static_cast<std::uint16_t>((scan << 8) | ch); }

// Extended keys: scan codes plain, with Shift, with Ctrl, with Alt (0: none).
struct Extended {
  SDL_Keycode key;
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr Extended kExtended[] = {
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},    {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},    {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},    {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},    {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},    {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_F11, 0x85, 0x87, 0x89, 0x8B},   {SDLK_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDLK_HOME, 0x47, 0x47, 0x77, 0x97},  {SDLK_UP, 0x48, 0x48, 0x8D, 0x98},
    {SDLK_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDLK_LEFT, 0x4B, 0x4B, 0x73, 0x9B},
    {SDLK_RIGHT, 0x4D, 0x4D, 0x74, 0x9D}, {SDLK_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDLK_DOWN, 0x50, 0x50, 0x91, 0xA0},  {SDLK_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDLK_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDLK_DELETE, 0x53, 0x53, 0x93, 0xA3},
};

// The key word of a key press that gives no text (or whose text Ctrl or Alt change);
// 0 when the press is left to the text event or gives nothing.
std::uint16_t KeyWordOf(const SDL_Keysym& k) {
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool alt = (k.mod & KMOD_LALT) != 0;  // right Alt is AltGr on many layouts
  for (const auto& e : kExtended) {
    if (e.key != k.sym) continue;
    // When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift, so Alt+Shift+F1
    // gives 0x6800.
    const int scan = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    return scan == 0 ? 0 : Word(scan, 0);
  }
  switch (k.sym) {
    case SDLK_ESCAPE: return Word(0x01, 0x1B);
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? Word(0x1C, 0x0A) : Word(0x1C, 0x0D);
    case SDLK_BACKSPACE: return ctrl ? Word(0x0E, 0x7F) : Word(0x0E, 0x08);
    case SDLK_TAB: return shift ? Word(0x0F, 0) : Word(0x0F, 0x09);
    default: break;
  }
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
    // SDL's letter key codes are the lower-case ASCII values whatever the Shift state, so
    // subtracting 0x20 gives the table index directly.
    const int scan = kScanOfAscii[static_cast<std::size_t>(k.sym - 0x20)];
    if (alt) return Word(scan, 0);
    // Ctrl with a letter gives its place in the alphabet: Ctrl+C becomes 0x2E03.
    if (ctrl) return Word(scan, k.sym - SDLK_a + 1);
  }
  // The digits run from 1 to 9 and then 0, so Alt+1 is 0x7800, Alt+9 is 0x8000 and Alt+0 is
  // 0x8100.
  if (alt && k.sym >= SDLK_0 && k.sym <= SDLK_9)
    return Word(k.sym == SDLK_0 ? 0x81 : 0x78 + (k.sym - SDLK_1), 0);
  // An unmodified letter ends here; returning 0 leaves it to the text event, which knows the
  // layout and Shift.
  return 0;
}

// The PC character of a Unicode character, 0 when the PC set has none.
std::uint8_t PcCharOf(char32_t u) {
  if (u >= 0x20 && u < 0x7F) return static_cast<std::uint8_t>(u);
  // Searches the upper half only, so the pictures of control codes are never produced from text.
  // U+00E9 is found at 0x82.
  for (int c = 0x80; c < 0x100; ++c)
    if (PcCharToUnicode(static_cast<std::uint8_t>(c)) == u) return static_cast<std::uint8_t>(c);
  return 0;
}

// Reads the first character and ignores the rest. The lead byte gives the length and the mask for
// its payload: C3 A9 has length 2, leaves 3 from C3, and 3 << 6 | 0x29 is 0xE9. Stopping at the
// terminator keeps a cut-off sequence from reading past the string.
char32_t DecodeFirstUtf8(const char* s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  const int len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t c = b & (0x3F >> (len - 1));
  for (int i = 1; i < len && s[i] != '\0'; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

// Create must succeed before Poll is used, because Present uses the renderer and texture without
// checking them.
class Window final : public SdlWindow {
 public:
  explicit Window(const Framebuffer& screen) : screen_(screen) {}
  // Releases in reverse order of creation. The null tests matter because Create can stop halfway.
  ~Window() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Create() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    int scale = 1;
    // Text that is not a number reads as 0 and is clamped to 1; 2 opens a 1280 by 960 window.
    if (const char* s = std::getenv("PCSIM_WINDOW_SCALE"); s != nullptr)
      scale = std::clamp(std::atoi(s), 1, 4);
    window_ = SDL_CreateWindow("PC graphics screen", SDL_WINDOWPOS_UNDEFINED,
                               SDL_WINDOWPOS_UNDEFINED, Framebuffer::kWidth * scale,
                               Framebuffer::kHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return false;
    // Drawing stays in 640 by 480 coordinates while SDL scales it to whatever size the user gives
    // the window.
    SDL_RenderSetLogicalSize(renderer_, Framebuffer::kWidth, Framebuffer::kHeight);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 Framebuffer::kWidth, Framebuffer::kHeight);
    if (texture_ == nullptr) return false;
    // SDL_TEXTINPUT events, the source of ordinary characters in Poll, arrive only while text
    // input is on.
    SDL_StartTextInput();
    Present();
    return true;
  }

  void Poll() override {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
      if (e.type == SDL_QUIT) {
        std::fprintf(stderr, "graphics window closed: program ended\n");
        Exit(1);
      }
      if (e.type == SDL_KEYDOWN) {
        if (e.key.keysym.sym == SDLK_PRINTSCREEN) {
          Shot();
        } else if (const std::uint16_t w = KeyWordOf(e.key.keysym); w != 0) {
          PushKey(w);
        }
      } else if (e.type == SDL_TEXTINPUT) {
        // Text typed with Ctrl or Alt held came as its key press already.
        const SDL_Keymod mod = SDL_GetModState();
        if ((mod & (KMOD_CTRL | KMOD_LALT)) != 0) continue;
        const std::uint8_t c = PcCharOf(DecodeFirstUtf8(e.text.text));
        // ASCII characters get the scan code of a US keyboard, so 'a' becomes 0x1E61; characters
        // from 0x80 up are sent with scan code 0.
        if (c != 0) PushKey(c < 0x80 ? BiosKeyForChar(c) : c);
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
        // An exposed window needs drawing although the picture has not changed. This value differs
        // from any count reached in practice, so the test below sees a change.
        shown_generation_ = ~std::uint64_t{0};
      }
    }
    const auto now = std::chrono::steady_clock::now();
    // Limits redrawing to about once per 15 milliseconds. A change that comes too soon is not
    // lost: shown_generation_ stays behind, so a later Poll draws it.
    if (screen_.generation() != shown_generation_ && now - last_present_ > std::chrono::milliseconds(15))
      Present();
  }

 private:
  void Present() {
    // The 16 colours are converted once per redraw, leaving one table lookup for each of the
    // 307200 pixels.
    std::array<std::uint32_t, Framebuffer::kColors> argb{};
    for (int i = 0; i < Framebuffer::kColors; ++i) {
      const Rgb c = screen_.Shown(i);
      argb[static_cast<std::size_t>(i)] = 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      const auto& src = screen_.pixels();
      for (int y = 0; y < Framebuffer::kHeight; ++y) {
        // The pitch counts bytes and may exceed 640 * 4, so each row is located through a byte
        // pointer before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < Framebuffer::kWidth; ++x)
          row[x] = argb[src[static_cast<std::size_t>(y * Framebuffer::kWidth + x)]];
      }
      SDL_UnlockTexture(texture_);
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    shown_generation_ = screen_.generation();
    last_present_ = std::chrono::steady_clock::now();
  }

  void Shot() {
    // Takes the lowest free number, so existing pictures are kept: with 001 and 003 present, 002
    // is written.
    for (int n = 1; n < 1000; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "screen-%03d.png", n);
      std::error_code ec;
      if (std::filesystem::exists(name, ec)) continue;
      if (!WriteScreenPng(name)) std::fprintf(stderr, "cannot write %s\n", name);
      return;
    }
  }

  // Not owned; the framebuffer must outlive the window.
  const Framebuffer& screen_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  std::chrono::steady_clock::time_point last_present_{};
};

}  // namespace

std::uint16_t BiosKeyForChar(std::uint8_t pc_char) {
  // The table covers exactly 0x20 to 0x7E, so this test also guards the index.
  if (pc_char < 0x20 || pc_char > 0x7E) return 0;
  return Word(kScanOfAscii[static_cast<std::size_t>(pc_char - 0x20)], pc_char);
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Framebuffer& screen) {
  auto w = std::make_unique<Window>(screen);
  // On failure the destructor releases whatever Create had made, and the caller gets null.
  if (!w->Create()) return nullptr;
  return w;
}

}  // namespace pc::gfx
