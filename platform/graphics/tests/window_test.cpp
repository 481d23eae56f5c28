// The window path, on SDL's dummy video driver: nothing is shown on any display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pc {
namespace {

TEST(GraphicsWindow, KeysReachTheBiosQueueWithScanCodes) {
  MachineScope scope;
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("PCSIM_VIDEO", "window", 1);
  registerdriver(kEgaVgaDriver);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  // Put back before the first ASSERT, which leaves the test when it fails, so a later initgraph in
  // this process does not find the window setting.
  setenv("PCSIM_VIDEO", "headless", 1);
  ASSERT_EQ(graphresult(), grOk);
  ASSERT_TRUE(ScreenInWindow());
  FlushKeys();

  auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  key(SDLK_F10, KMOD_NONE);
  key(SDLK_F10, KMOD_LALT);
  key(SDLK_PAGEUP, KMOD_LCTRL);
  key(SDLK_ESCAPE, KMOD_NONE);
  key(SDLK_c, KMOD_LCTRL);
  key(SDLK_a, KMOD_NONE);  // a plain letter comes as text
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = 'a';
  SDL_PushEvent(&text);
  std::vector<std::uint16_t> got;
  while (KeyWaiting()) got.push_back(ReadKey());
  // Each word holds the scan code in its high byte and the character in its low byte, 0 for keys
  // without one: F10 is 0x4400, Ctrl-C is 0x2E03. Seven events give six words, because the
  // key-down and the text event of the plain letter together count as one key, 0x1E61.
  EXPECT_EQ(got, (std::vector<std::uint16_t>{0x4400, 0x7100, 0x8400, 0x011B, 0x2E03, 0x1E61}));
  closegraph();
  EXPECT_FALSE(ScreenInWindow());
}

}  // namespace
}  // namespace pc
