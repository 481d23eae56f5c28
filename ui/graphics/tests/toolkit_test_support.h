// Starts the graphics mode headless through the toolkit for a test and closes it after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screenshot.h"
#include "platform/speaker.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/screen.h"

namespace toolkit_testing {

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PCSIM_VIDEO", "headless", 1);
    Initialize_Graphics();
  }
  void TearDown() override { pc::closegraph(); }

  static int At(int x, int y) { return pc::GraphicsScreen().At(x, y); }
  static std::vector<std::uint8_t> Pixels() { return pc::GraphicsScreen().pixels(); }
  // Pixels of `color` in the screen rectangle, corners included.
  static int Count(int x0, int y0, int x1, int y1, int color) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == color ? 1 : 0;
    return n;
  }
  // Pixels that differ between two screens outside the rectangle.
  static int DiffOutside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                         int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = 0; y < pc::Framebuffer::kHeight; ++y)
      for (int x = 0; x < pc::Framebuffer::kWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * pc::Framebuffer::kWidth + x);
        if ((x < x0 || x > x1 || y < y0 || y > y1) && a[i] != b[i]) ++n;
      }
    return n;
  }
  static void Clear(int color) {
    FullPort();
    pc::setfillstyle(pc::SOLID_FILL, color);
    pc::bar(0, 0, ScrMaxX, ScrMaxY);
  }
  // Every pixel a colour drawn from a seeded generator.
  static void RandomScreen(unsigned seed) {
    std::mt19937 random(seed);
    FullPort();
    for (int y = 0; y <= ScrMaxY; ++y)
      for (int x = 0; x <= ScrMaxX; ++x) pc::putpixel(x, y, static_cast<int>(random() % 16));
  }
};

// The pop-up stack ready on a virtual machine (keys, speaker), with an empty keyboard
// that scripts feed. A script's <shot NAME> keeps the screen's pixels in shots_[NAME];
// with KEL_DIALOG_SHOTS naming a directory it also writes NAME.png there, to look at.
class PopUpTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    pc::ResetKeyboard();
    pc::ClearSpeakerLog();
    ASSERT_EQ(InitPopUpWindows(), 0);
    previous_taker_ = pc::CurrentScreenshotTaker();
    pc::SetScreenshotTaker([this](const std::string& name) {
      shots_[name] = Pixels();
      const char* dir = std::getenv("KEL_DIALOG_SHOTS");
      if (dir != nullptr && previous_taker_) previous_taker_(std::string(dir) + "/" + name + ".png");
      return true;
    });
  }
  void TearDown() override {
    pc::SetScreenshotTaker(previous_taker_);
    FiniPopUpWindows();
    pc::ResetKeyboard();
    ToolkitTest::TearDown();
  }
  // The pixels of a screen rectangle, corners included, row by row.
  static std::vector<std::uint8_t> Region(const std::vector<std::uint8_t>& screen, int x0, int y0,
                                          int x1, int y1) {
    std::vector<std::uint8_t> r;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) r.push_back(screen[static_cast<std::size_t>(y * 640 + x)]);
    return r;
  }
  std::map<std::string, std::vector<std::uint8_t>> shots_;
  std::function<bool(const std::string&)> previous_taker_;
  static void Keys(const std::string& script) {
    std::string error;
    ASSERT_TRUE(pc::UseKeyScript(script, &error)) << error;
  }
  pc::MachineScope scope_;
};

}  // namespace toolkit_testing
