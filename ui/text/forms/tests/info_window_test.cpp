// The information window over the pop-up stack, on the headless graphics screen.
#include "ui/text/forms/info_window.h"

#include "ui/graphics/key_input.h"
#include "ui/graphics/tests/toolkit_test_support.h"
#include "ui/graphics/window_text.h"

namespace toolkit_testing {
namespace {

using InfoWindow = PopUpTest;

TEST_F(InfoWindow, WaitsForItsKeyThenPutsTheScreenBack) {
  RandomScreen(7);
  const auto before = Pixels();
  std::vector<std::uint8_t> shown;
  // Other keys are read and dropped until F1 comes; the window is up meanwhile.
  pc::AddKeySource([&] {
    if (shown.empty()) shown = Pixels();
  });
  Keys("<a> <Esc> <Enter> <F1> <Enter>");
  EXPECT_EQ(GetInfoWindow(320, 240, 201, 101, "Info", "First text", "\nSecond", 1, kKeyF1), 0);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(DiffOutside(before, shown, 219, 189, 420 + PWShadowSize, 290 + PWShadowSize), 0);
  // The key after F1 is still waiting.
  EXPECT_TRUE(pc::KeyWaiting());
  EXPECT_EQ(pc::ReadKey() & 0xFF, 13);
}

TEST_F(InfoWindow, WithoutWaitTheWindowStaysOpenWithItsTexts) {
  Clear(2);
  const auto before = Pixels();
  ASSERT_EQ(GetInfoWindow(101, 81, 51, 41, "T", "Hi", nullptr, 0, 0), 0);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
  // Corners 101 -/+ 25.5 and 81 -/+ 20.5, truncated: (75, 60) and (126, 101).
  EXPECT_EQ(At(75, 60), PWFrameColor);
  EXPECT_EQ(At(126, 101), PWFrameColor);
  EXPECT_EQ(At(74, 60), 2);
  EXPECT_EQ(At(127, 60), 2);
  // The text went to the first two cells of row 1.
  EXPECT_EQ(Twin.x, 3);
  EXPECT_EQ(Twin.y, 1);
  EXPECT_GT(Count(Twin.x1, Twin.y1 - Twin.dy, Twin.x1 + 2 * Twin.dx, Twin.y1, PWTextColor), 10);
  ASSERT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(InfoWindow, TextsAreShownAsTheyAre) {
  Clear(2);
  ASSERT_EQ(GetInfoWindow(320, 240, 300, 100, "T", "50%d", "%s", 0, 0), 0);
  EXPECT_EQ(Twin.x, 7);  // "50%d" and "%s": six characters
  CloseLastPopUpWindow();
}

TEST_F(InfoWindow, ARefusedWindowDrawsWaitsAndClosesNothing) {
  Clear(2);
  PopUpWindowType big{};
  big.X1 = 0, big.Y1 = 0, big.X2 = 300, big.Y2 = 200;  // takes most of the save area
  ASSERT_EQ(PopUpWindow(&big), 0);
  const auto before = Pixels();
  EXPECT_EQ(GetInfoWindow(320, 240, 400, 300, "Too big", "x", nullptr, 1, kKeyEnter), 1);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);  // the caller's window is still open
  CloseLastPopUpWindow();
}

}  // namespace
}  // namespace toolkit_testing
