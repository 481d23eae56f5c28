#include "ui/graphics/window_text.h"

#include <string>

#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

class WindowTextTest : public PopUpTest {
 protected:
  void SetUp() override {
    PopUpTest::SetUp();
    Clear(1);
    w_ = PopUpWindowType{"Text", 100, 100, 380, 200};
    ASSERT_EQ(PopUpWindow(&w_), 0);
    SetWindowTextOutput(&w_);
  }
  // Pixels of the text colour in cell (x, y), its base line excluded.
  static int Ink(int x, int y) {
    const int left = Twin.x1 + (x - 1) * Twin.dx;
    const int base = Twin.y1 + (y - 1) * Twin.dy;
    return Count(left, base - Twin.dy + 1, left + Twin.dx - 1, base - 1, Twin.Tcolor);
  }
  PopUpWindowType w_{};
};

TEST_F(WindowTextTest, TheGridComesFromTheFontsMetrics) {
  // Triplex "M": 8 pixels wide and 7 high, so rows 8 apart.
  EXPECT_EQ(Twin.dx, 8);
  EXPECT_EQ(Twin.dy, 8);
  EXPECT_EQ(Twin.x1, 108);
  EXPECT_EQ(Twin.x2, 374);
  EXPECT_EQ(Twin.nx, 33);
  EXPECT_EQ(Twin.y1, 130);
  EXPECT_EQ(Twin.y2, 194);
  EXPECT_EQ(Twin.ny, 8);
  EXPECT_EQ(Twin.x, 1);
  EXPECT_EQ(Twin.y, 1);
  EXPECT_EQ(Twin.Tcolor, PWTextColor);
  EXPECT_EQ(Twin.Tback, PWTextBackground);
  EXPECT_EQ(Twin.Ccolor, PWCursorColor);
}

TEST_F(WindowTextTest, GotoIgnoresEachCoordinateOutOfRange) {
  const struct {
    int x, y;
    int want_x, want_y;
  } cases[] = {{3, 2, 3, 2}, {0, 5, 3, 5}, {7, 99, 7, 5}, {34, 0, 7, 5}, {33, 8, 33, 8}};
  for (const auto& c : cases) {
    Wgotoxy(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
    EXPECT_EQ(Twin.x, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(Twin.y, c.want_y) << c.x << "," << c.y;
  }
}

TEST_F(WindowTextTest, TheCursorUnderlinesItsCellOnTheBaseLine) {
  Wgotoxy(4, 3);
  const int left = Twin.x1 + 3 * 8, base = Twin.y1 + 2 * 8;
  EXPECT_EQ(Count(left, base, left + 8, base, PWCursorColor), 9);
  Wgotoxy(5, 3);
  EXPECT_EQ(Count(left, base, left + 7, base, PWTextBackground), 8);
}

TEST_F(WindowTextTest, TextRunsOnAcrossRowsAndStopsOnTheLastCell) {
  Wsprintf(std::string(33 * 8 + 5, 'x').c_str());
  EXPECT_EQ(Twin.x, 33);
  EXPECT_EQ(Twin.y, 8);
  Wsprintf("H");
  const int left = Twin.x1 + 32 * 8, base = Twin.y1 + 7 * 8;
  // The H's two stems stand in the last cell.
  EXPECT_GE(Count(left, base - 7, left + 7, base - 1, PWTextColor), 12);
  EXPECT_EQ(Count(left + 2, base - 4, left + 6, base - 4, PWTextColor), 5);  // its bar
}

TEST_F(WindowTextTest, ControlCharactersMoveTheCursor) {
  Wsprintf("abc\rX");
  EXPECT_EQ(Twin.x, 2);
  EXPECT_EQ(Twin.y, 1);
  Wsprintf("\n\nab\b");
  EXPECT_EQ(Twin.x, 2);
  EXPECT_EQ(Twin.y, 3);
  EXPECT_EQ(Ink(2, 3), 0);  // the backspace cleared the b
  EXPECT_GT(Ink(1, 3), 0);
  Wgotoxy(1, 8);
  Wsprintf("\n");
  EXPECT_EQ(Twin.y, 8);
}

TEST_F(WindowTextTest, WritingARowKeepsTheLettersOfTheRowAbove) {
  // Every letter of the row above keeps its bottom row and its short descender when the
  // row below is written and the cursor moves on.
  Wsprintf("EEEE pp\n");
  const int base1 = Twin.y1;
  const int e_bottom = Count(Twin.x1, base1 - 1, Twin.x1 + 4 * 8, base1 - 1, PWTextColor);
  const int p_tail = Count(Twin.x1 + 5 * 8, base1, Twin.x1 + 7 * 8 - 1, base1, PWTextColor);
  EXPECT_GE(e_bottom, 12);
  EXPECT_GE(p_tail, 2);
  Wsprintf("MMMMMMMM");
  Wgotoxy(1, 1);
  Wgotoxy(3, 2);
  EXPECT_EQ(Count(Twin.x1, base1 - 1, Twin.x1 + 4 * 8, base1 - 1, PWTextColor), e_bottom);
  EXPECT_EQ(Count(Twin.x1 + 5 * 8, base1, Twin.x1 + 7 * 8 - 1, base1, PWTextColor), p_tail);
}

TEST_F(WindowTextTest, WideLettersStayInTheirCells) {
  for (const char* letter : {"m", "M", "W", "w", "@"}) {
    Wgotoxy(1, 1);
    Wsprintf("   ");
    Wgotoxy(2, 1);
    Wsprintf(letter);
    EXPECT_EQ(Ink(1, 1), 0) << letter;
    EXPECT_EQ(Ink(3, 1), 0) << letter;
    EXPECT_GT(Ink(2, 1), 6) << letter;
  }
}

TEST_F(WindowTextTest, WprintfFormatsAtMost255Characters) {
  const PopUpWindowType big{"Big", 10, 10, 610, 310};  // bound without opening it
  SetWindowTextOutput(&big);
  ASSERT_EQ(Twin.nx, 73);
  Wprintf("%s", std::string(1000, 'H').c_str());
  // Character 255 lands in cell (36, 4), and nothing after it.
  EXPECT_EQ(Twin.x, 37);
  EXPECT_EQ(Twin.y, 4);
  EXPECT_GT(Ink(36, 4), 0);
  EXPECT_EQ(Ink(37, 4), 0);
  Wprintf("%d and %d", -2, 50);
  EXPECT_EQ(Twin.x, 37 + 9);
}

}  // namespace
}  // namespace toolkit_testing
