/*
 * Exercises the drawing calls on a headless screen and checks the result pixel by pixel. A test
 * sets colours and styles, draws, and reads the stored colour numbers back with At and Count,
 * while CountOutside looks for stray pixels. GraphicsTest opens graphics mode before a test and
 * closes it after. Viewport, line style and write mode stay in force until changed, so the order
 * of calls within a test matters.
 */
#include <array>

#include "platform/graphics/tests/graphics_test_support.h"

namespace pc::testing {
namespace {

using DrawTest = GraphicsTest;

TEST_F(DrawTest, LineSetsEndpointsAndOnePixelPerColumn) {
  setcolor(4);
  line(10, 20, 30, 25);
  EXPECT_EQ(At(10, 20), 4);
  EXPECT_EQ(At(30, 25), 4);
  // The line goes 20 across and 5 down, so it steps by column; scanning the full height also
  // catches a second pixel far from the line.
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(Count(x, 0, x, 479, 4), 1) << x;
  EXPECT_EQ(CountOutside(10, 20, 30, 25), 0);
}

TEST_F(DrawTest, ViewportMovesOriginAndClips) {
  setviewport(100, 50, 199, 149, 1);
  setcolor(2);
  line(-50, 10, 500, 10);
  EXPECT_EQ(Count(0, 60, 639, 60, 2), 100);  // columns 100..199 only
  EXPECT_EQ(At(100, 60), 2);
  EXPECT_EQ(At(199, 60), 2);
  setviewport(100, 50, 199, 149, 0);  // no clipping: only the screen bounds
  line(-150, 20, 800, 20);
  EXPECT_EQ(Count(0, 70, 639, 70, 2), 640);
}

TEST_F(DrawTest, HugeCoordinatesDrawTheVisiblePartOnly) {
  setcolor(15);
  // The span of 4,000,000,000 is more than a 32-bit int holds, so it cannot be worked out in plain
  // int.
  line(-2000000000, 240, 2000000000, 240);
  EXPECT_EQ(Count(0, 240, 639, 240, 15), 640);
  // A steep line through the screen: the same pixels as the line clipped by hand.
  line(320, -1000000, 320, 1000000);
  EXPECT_EQ(Count(320, 0, 320, 479, 15), 480);
  // Inside a viewport the origin is added to the extremes of the int range.
  setviewport(100, 100, 199, 199, 1);
  setcolor(4);
  line(0, 50, 2147483647, 50);
  // The lowest int is written as a subtraction because 2147483648 alone does not fit an int. The
  // bar takes its colour from the fill settings, not from setcolor(4).
  bar(-2147483647 - 1, 60, 2147483647, 60);
  putpixel(2147483647, 0, 4);
  EXPECT_EQ(Count(0, 150, 639, 150, 4), 100);
  EXPECT_EQ(Count(0, 160, 319, 160, 15), 100);  // the fill colour is still white
}

TEST_F(DrawTest, LineStylesFollowTheirPatternFromEachLinesStart) {
  struct Case {
    int style;
    unsigned pattern;
    std::array<int, 16> on;
  };
  // The highest bit of a user pattern belongs to the first pixel: 0x5555 starts 0101, so x = 0
  // stays dark. The pattern argument 0 beside DOTTED_LINE does not blank the dots.
  const Case cases[] = {
      {DOTTED_LINE, 0, {1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0}},
      {USERBIT_LINE, 0x5555, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {USERBIT_LINE, 0x8001, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  int y = 10;
  for (const auto& c : cases) {
    setlinestyle(c.style, c.pattern, NORM_WIDTH);
    setcolor(9);
    line(0, y, 15, y);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(At(x, y) == 9, c.on[static_cast<std::size_t>(x)] == 1) << c.style << " x " << x;
    y += 2;
  }
}

TEST_F(DrawTest, ThicknessZeroIsNormalAndThickIsThreePixels) {
  setlinestyle(SOLID_LINE, 0, 0);
  EXPECT_EQ(graphresult(), grOk);
  linesettingstype ls{};
  getlinesettings(&ls);
  EXPECT_EQ(ls.thickness, NORM_WIDTH);
  setcolor(3);
  line(10, 10, 20, 10);
  EXPECT_EQ(Count(0, 0, 639, 479, 3), 11);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  line(10, 50, 20, 50);
  EXPECT_EQ(Count(10, 49, 20, 51, 3), 33);
  setlinestyle(SOLID_LINE, 0, 2);
  EXPECT_EQ(graphresult(), grError);
}

TEST_F(DrawTest, DrawPolyDrawsEachCornerOnceAndASinglePoint) {
  setwritemode(XOR_PUT);
  setcolor(5);
  const int pts[] = {10, 10, 20, 10, 20, 20};
  drawpoly(3, pts);
  EXPECT_EQ(At(20, 10), 5);  // the corner survives XOR: drawn once
  // 11 pixels along the top and 10 more down the side; the path stays open, with no line back to
  // the first point.
  EXPECT_EQ(Count(0, 0, 639, 479, 5), 21);
  setwritemode(COPY_PUT);
  const int one[] = {100, 100};
  drawpoly(1, one);
  EXPECT_EQ(At(100, 100), 5);
}

TEST_F(DrawTest, BarFillsWithoutOutlineAndRectangleOutlines) {
  setfillstyle(SOLID_FILL, 6);
  bar(30, 20, 10, 10);  // corners in any order
  EXPECT_EQ(Count(10, 10, 30, 20, 6), 21 * 11);
  EXPECT_EQ(CountOutside(10, 10, 30, 20), 0);
  setcolor(7);
  rectangle(100, 100, 110, 105);
  EXPECT_EQ(Count(100, 100, 110, 105, 7), 2 * 11 + 2 * 4);
  EXPECT_EQ(At(105, 102), 0);
}

TEST_F(DrawTest, PaletteChangeRecoloursWithoutRedrawing) {
  setfillstyle(SOLID_FILL, 1);
  bar(0, 0, 9, 9);
  EXPECT_EQ(GraphicsScreen().Shown(1), EgaColor(1));
  setpalette(1, 255);  // only the low 6 bits count: 63, white
  EXPECT_EQ(At(5, 5), 1);
  EXPECT_EQ(GraphicsScreen().Shown(1), (Rgb{0xFF, 0xFF, 0xFF}));
  setpalette(1, 24);  // rgbRGB 011000: green and blue at one third
  EXPECT_EQ(GraphicsScreen().Shown(1), (Rgb{0x00, 0x55, 0x55}));
  palettetype p{};
  getpalette(&p);
  EXPECT_EQ(p.colors[1], 24);
  setpalette(16, 1);
  EXPECT_EQ(graphresult(), grError);
}

// In the six bits rgbRGB a capital adds 0xAA and a small letter 0x55: 20 is 010100, so red gets
// 0xAA, green 0x55 and blue nothing.
TEST_F(DrawTest, EgaValuesMapToTheirColours) {
  EXPECT_EQ(EgaColor(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(EgaColor(20), (Rgb{0xAA, 0x55, 0x00}));  // brown
  EXPECT_EQ(EgaColor(7), (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(EgaColor(56), (Rgb{0x55, 0x55, 0x55}));
  EXPECT_EQ(EgaColor(62), (Rgb{0xFF, 0xFF, 0x55}));  // yellow
}

TEST_F(DrawTest, ImagesRestoreTheirAreaByteForByte) {
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 41; ++x) putpixel(200 + x, 100 + y, (x * 7 + y * 3) % 16);
  // Four header bytes, then 40 rows of 41 pixels at two to a byte, rounded up to 21: 844 bytes.
  EXPECT_EQ(imagesize(200, 100, 240, 139), 4u + 21u * 40u);
  std::vector<unsigned char> saved(imagesize(200, 100, 240, 139));
  getimage(200, 100, 240, 139, saved.data());
  EXPECT_EQ(saved[0] | (saved[1] << 8), 41);
  EXPECT_EQ(saved[2] | (saved[3] << 8), 40);
  const std::vector<std::uint8_t> before = GraphicsScreen().pixels();
  setfillstyle(SOLID_FILL, 12);
  bar(190, 90, 260, 150);
  putimage(200, 100, saved.data(), COPY_PUT);
  // Black strips clear what the bar left around the image, so that comparing the whole screen
  // tests the image alone.
  setfillstyle(SOLID_FILL, 0);
  bar(190, 90, 199, 150);
  bar(241, 90, 260, 150);
  bar(200, 90, 240, 99);
  bar(200, 140, 240, 150);
  EXPECT_EQ(GraphicsScreen().pixels(), before);
}

TEST_F(DrawTest, AToolkitWindowStripFitsItsBuffer) {
  // A 291-pixel-wide pop-up strip of 14 rows, as the window stack stores it.
  EXPECT_LE(imagesize(100, 100, 390, 113), 2200u);
  // The whole screen would take 4 + 320 * 480 = 153604 bytes, too many for 16 bits, so the size
  // comes back as 0xFFFF.
  EXPECT_EQ(imagesize(0, 0, 639, 479), 0xFFFFu);
}

TEST_F(DrawTest, ClosedGraphicsDrawsNothing) {
  closegraph();
  closegraph();  // safe twice
  line(0, 0, 10, 10);
  EXPECT_EQ(graphresult(), grNoInitGraph);
}

}  // namespace
}  // namespace pc::testing
