// Opens the graphics mode headless for a test and closes it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"

namespace pc::testing {

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PCSIM_VIDEO", "headless", 1);
    registerdriver(kEgaVgaDriver);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
  }
  void TearDown() override { closegraph(); }

  static int At(int x, int y) { return GraphicsScreen().At(x, y); }
  // Number of pixels of `color` in the screen rectangle (inclusive corners).
  static int Count(int x0, int y0, int x1, int y1, int color) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += At(x, y) == color ? 1 : 0;
    return n;
  }
  // Number of pixels not 0 outside the rectangle.
  static int CountOutside(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = 0; y < Framebuffer::kHeight; ++y)
      for (int x = 0; x < Framebuffer::kWidth; ++x)
        if ((x < x0 || x > x1 || y < y0 || y > y1) && At(x, y) != 0) ++n;
    return n;
  }
};

}  // namespace pc::testing
