#include "ui/graphics/popup_window.h"

#include <cstring>
#include <vector>

#include "ui/graphics/tests/toolkit_test_support.h"
#include "util/byte_order.h"

namespace toolkit_testing {
namespace {

using PopUpStackTest = PopUpTest;

PopUpWindowType Window(const char* title, int x1, int y1, int x2, int y2) {
  PopUpWindowType w{};
  std::strncpy(w.Title, title, sizeof w.Title - 1);
  w.X1 = static_cast<std::int16_t>(x1);
  w.Y1 = static_cast<std::int16_t>(y1);
  w.X2 = static_cast<std::int16_t>(x2);
  w.Y2 = static_cast<std::int16_t>(y2);
  return w;
}

TEST_F(PopUpStackTest, TenWindowsCloseInReverseToTheScreenTheyCovered) {
  RandomScreen(1);
  const auto before = Pixels();
  std::vector<std::vector<std::uint8_t>> under;  // the screen before each open
  PopUpWindowType w[kPopUpMaxWindows + 1];
  for (int k = 0; k <= kPopUpMaxWindows; ++k)
    w[k] = Window("Window", 20 + 40 * k, 15 + 30 * k, 100 + 40 * k, 65 + 30 * k);
  for (int k = 0; k < kPopUpMaxWindows; ++k) {
    under.push_back(Pixels());
    ASSERT_EQ(PopUpWindow(&w[k]), 0) << k;
    EXPECT_EQ(PopUpWindowSaveStackPtr, k + 1);
    EXPECT_EQ(At(w[k].X1 + 50, w[k].Y1 + 30), PWTextBackground);
  }
  // Entry k is where window k's strips begin. Each 91 x 61 rectangle (shadow included)
  // is 45 x 61 = 2,745 bytes by the estimate: two strips of 60 / 2 = 30 rows of 46
  // bytes, a last strip of one row, and the end header.
  const std::int32_t per_window = 3 * 12 + 2 * (4 + 46 * 30) + (4 + 46) + 12;
  for (int k = 0; k < kPopUpMaxWindows; ++k)
    EXPECT_EQ(PopUpWindowSaveStack[k], k * per_window) << k;
  const auto ten = Pixels();
  EXPECT_EQ(PopUpWindow(&w[kPopUpMaxWindows]), 1);
  EXPECT_EQ(PopUpWindowSaveStackPtr, kPopUpMaxWindows);
  EXPECT_EQ(Pixels(), ten);  // the eleventh drew nothing
  for (int k = kPopUpMaxWindows - 1; k >= 0; --k) {
    ASSERT_EQ(CloseLastPopUpWindow(), 0) << k;
    EXPECT_EQ(Pixels(), under[static_cast<std::size_t>(k)]) << k;
  }
  EXPECT_EQ(Pixels(), before);
  for (std::int32_t entry : PopUpWindowSaveStack) EXPECT_EQ(entry, 0);
  EXPECT_EQ(CloseLastPopUpWindow(), 1);
}

TEST_F(PopUpStackTest, ClosingWithNothingOpenChangesNothingAndTheNextOpenSavesAtZero) {
  RandomScreen(2);
  const auto before = Pixels();
  EXPECT_EQ(CloseLastPopUpWindow(), 1);
  EXPECT_EQ(Pixels(), before);
  PopUpWindowSaveAreaPtr = 1234;
  PopUpWindowType w = Window("A", 100, 100, 300, 200);
  ASSERT_EQ(PopUpWindow(&w), 0);
  // The first strip's header stands at position 0: its size and the corner.
  EXPECT_EQ(GetLeI32(PopUpWindowSaveArea + 4), 100);
  EXPECT_EQ(GetLeI32(PopUpWindowSaveArea + 8), 100);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PopUpStackTest, AFullSaveAreaRefusesTheWindowAndKeepsTheOnesBeneath) {
  RandomScreen(3);
  const auto before = Pixels();
  // 291 x 171 pixels with the shadow: about 25,000 bytes; the second does not fit.
  PopUpWindowType first = Window("First", 20, 20, 300, 180);
  PopUpWindowType second = Window("Second", 200, 200, 480, 360);
  ASSERT_EQ(PopUpWindow(&first), 0);
  const std::int32_t used = PopUpWindowSaveStack[1];
  EXPECT_GT(used, kPopUpSaveAreaBytes / 2);
  const auto one = Pixels();
  EXPECT_EQ(PopUpWindow(&second), 1);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
  EXPECT_EQ(PopUpWindowSaveStack[1], used);
  EXPECT_EQ(Pixels(), one);
  // A small one still fits in what is left.
  PopUpWindowType small = Window("Small", 400, 50, 500, 100);
  ASSERT_EQ(PopUpWindow(&small), 0);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), one);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), before);
}

// 9 x 480 pixels: 4.8 rows of half a byte, one strip by the estimate, but 479 rows of
// 5 bytes (2,399) in the first strip.
TEST_F(PopUpStackTest, AStripLargerThanTheStripBufferFailsTheOpenWithNothingDrawn) {
  RandomScreen(4);
  const auto before = Pixels();
  PopUpWindowSaveAreaPtr = 0;
  EXPECT_EQ(SaveScreenFrame(0, 0, 8, 479), -1);
  PWShadowSize = 0;
  PopUpWindowType narrow = Window("", 0, 0, 8, 479);
  EXPECT_EQ(PopUpWindow(&narrow), 1);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
  EXPECT_EQ(Pixels(), before);
  // 440 rows: a first strip of 439 rows, 2,199 bytes, which fits.
  PopUpWindowType fits = Window("", 0, 0, 8, 439);
  EXPECT_EQ(PopUpWindow(&fits), 0);
  PopUpWindowType beyond = Window("", 100, 0, 108, 440);
  EXPECT_EQ(PopUpWindow(&beyond), 1);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  PWShadowSize = 10;
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PopUpStackTest, WindowsPastTheScreenEdgesRestoreWhatIsOnTheScreen) {
  RandomScreen(5);
  const auto before = Pixels();
  PopUpWindowType bottom = Window("Bottom", 100, 420, 380, 510);
  PopUpWindowType right = Window("Right", 560, 100, 700, 160);
  ASSERT_EQ(PopUpWindow(&bottom), 0);
  ASSERT_EQ(PopUpWindow(&right), 0);
  EXPECT_EQ(At(200, 479), PWTextBackground);
  EXPECT_EQ(At(639, 130), PWTextBackground);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(PopUpStackTest, StripsAreStoredWithTheirHeadersAndAnEndMark) {
  RandomScreen(6);
  // One row: a single strip of 4 + 146 bytes.
  PopUpWindowSaveAreaPtr = 0;
  EXPECT_EQ(SaveScreenFrame(10, 20, 300, 20), 12 + 150 + 12);
  const std::uint8_t* a = PopUpWindowSaveArea;
  EXPECT_EQ(GetLeI32(a), 150);
  EXPECT_EQ(GetLeI32(a + 4), 10);
  EXPECT_EQ(GetLeI32(a + 8), 20);
  std::vector<std::uint8_t> image(150);
  pc::getimage(10, 20, 300, 20, image.data());
  EXPECT_TRUE(std::equal(image.begin(), image.end(), a + 12));
  EXPECT_EQ(GetLeI32(a + 162), -1);
  EXPECT_EQ(GetLeI32(a + 166), 10);
  EXPECT_EQ(GetLeI32(a + 170), 20);
  // 200 x 100: 10,000 bytes by the estimate, 5 strips of (99 / 5) = 19 rows, and the
  // 4 rows left over.
  PopUpWindowSaveAreaPtr = 0;
  const std::int32_t size19 = 4 + 100 * 19;
  EXPECT_EQ(SaveScreenFrame(0, 0, 199, 99), 5 * (12 + size19) + (12 + 4 + 100 * 5) + 12);
  std::int32_t pos = 0;
  for (int strip = 0; strip < 5; ++strip, pos += 12 + size19) {
    EXPECT_EQ(GetLeI32(a + pos), size19) << strip;
    EXPECT_EQ(GetLeI32(a + pos + 8), 19 * strip) << strip;
  }
  EXPECT_EQ(GetLeI32(a + pos + 8), 95);
  // Restored on a cleared screen, the strips put the same pixels back.
  const auto saved = Pixels();
  Clear(0);
  PopUpWindowSaveAreaPtr = 0;
  EXPECT_EQ(RestoreScreenFrame(), 0);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(At(x, y), saved[static_cast<std::size_t>(y * 640 + x)]) << x << "," << y;
  EXPECT_EQ(Count(200, 0, 639, 479, 0), 440 * 480);
}

TEST_F(PopUpStackTest, RestoreRefusesStripsThatDoNotFitOrRunShort) {
  std::uint8_t header[12];
  PutLeI32(header, kPopUpStripBufferBytes + 1);
  PutLeI32(header + 4, 0);
  PutLeI32(header + 8, 0);
  PopUpWindowSaveAreaPtr = 0;
  SaveArea(header, 12);
  PopUpWindowSaveAreaPtr = 0;
  EXPECT_EQ(RestoreScreenFrame(), 1);
  // A size that disagrees with the image's own width and height.
  PutLeI32(header, 20);
  const std::uint8_t image[20] = {100, 0, 100, 0};
  PopUpWindowSaveAreaPtr = 0;
  SaveArea(header, 12);
  SaveArea(image, 20);
  PopUpWindowSaveAreaPtr = 0;
  EXPECT_EQ(RestoreScreenFrame(), 1);
  // The save area ends inside a strip.
  EXPECT_EQ(LSeekArea(kPopUpSaveAreaBytes - 6), kPopUpSaveAreaBytes - 6);
  EXPECT_EQ(RestoreScreenFrame(), -1);
}

TEST_F(PopUpStackTest, SaveAreaPositionsStayInsideTheArea) {
  EXPECT_EQ(LSeekArea(-1), -1);
  EXPECT_EQ(LSeekArea(kPopUpSaveAreaBytes), -1);
  EXPECT_EQ(LSeekArea(kPopUpSaveAreaBytes - 1), kPopUpSaveAreaBytes - 1);
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(SaveArea(bytes, 4), 1);
  EXPECT_EQ(PopUpWindowSaveAreaPtr, kPopUpSaveAreaBytes);
  EXPECT_EQ(LSeekArea(kPopUpSaveAreaBytes - 1), kPopUpSaveAreaBytes - 1);
  std::uint8_t back[4] = {};
  EXPECT_EQ(RetrieveArea(back, 4), 1);
  EXPECT_EQ(back[0], 1);
}

TEST_F(PopUpStackTest, WithoutTheHeapBlocksEveryOpenIsRefused) {
  FiniPopUpWindows();
  PopUpWindowType w = Window("A", 10, 10, 200, 100);
  const auto before = Pixels();
  EXPECT_EQ(PopUpWindow(&w), 1);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(InitPopUpWindows(), 0);
  EXPECT_EQ(PopUpWindow(&w), 0);
}

TEST_F(PopUpStackTest, TheWindowHasItsShadowFaceTitleBarAndBody) {
  Clear(1);
  PopUpWindowType w = Window("Title", 100, 100, 300, 200);
  ASSERT_EQ(PopUpWindow(&w), 0);
  EXPECT_EQ(At(305, 205), PWShadowColor);  // shadow, right and below
  EXPECT_EQ(At(310, 110), PWShadowColor);
  EXPECT_EQ(At(311, 110), 1);
  EXPECT_EQ(At(105, 205), 1);               // the shadow starts S to the right
  EXPECT_EQ(At(101, 150), PWFrameColor);    // face
  EXPECT_EQ(At(104, 105), PWTitleBackground);
  for (int row : {14, 17, 20}) EXPECT_EQ(At(150, 100 + row), PWFrameColor) << row;
  EXPECT_EQ(At(104, 150), PWTextBackground);
  EXPECT_GT(Count(180, 105, 220, 112, PWTitleColor), 10);  // the title, centred
}

}  // namespace
}  // namespace toolkit_testing
