/*
 * Checks the choice window at two levels: single keys fed to GetChoice on a window the test
 * opened, and whole scripted dialogs through GetUserChoice. Results are judged by return value,
 * index and pixels. The fixture fills the screen with random pixels and keeps a copy, so a closed
 * window that fails to put back what it covered shows up as a difference. Row contents are
 * compared with a reference window drawn at the same place.
 */
#include "ui/graphics/choice_window.h"

#include <string>

#include "ui/graphics/key_input.h"
#include "ui/graphics/tests/toolkit_test_support.h"
#include "ui/graphics/window_text.h"

namespace toolkit_testing {
namespace {

const char* const kUnits[] = {"Metric", "English", "Nautical"};
constexpr std::int16_t kLast = 2;

class ChoiceWindowTest : public PopUpTest {
 protected:
  void SetUp() override {
    PopUpTest::SetUp();
    RandomScreen(11);
    before_ = Pixels();
  }
  // Row `row` of the bound window's grid, above its base line.
  static std::vector<std::uint8_t> Row(const std::vector<std::uint8_t>& screen, int row) {
    // Twin.y1 is the base line of row 1. The region holds the dy - 1 pixel rows above the base
    // line of the wanted row, so anything drawn on the base line itself is left out.
    const int base = Twin.y1 + (row - 1) * Twin.dy;
    return Region(screen, Twin.x1, base - Twin.dy + 1, Twin.x2, base - 1);
  }
  // The choice row as a window at (x, y) shows List[index] alone.
  std::vector<std::uint8_t> Showing(std::int16_t x, std::int16_t y, std::int16_t index) {
    PopUpWindowType w{"", x, y, static_cast<std::int16_t>(x + kChoiceWindowWidth),
                      static_cast<std::int16_t>(y + kChoiceWindowHeight)};
    EXPECT_EQ(PopUpWindow(&w), 0);
    SetWindowTextOutput(&w);
    SetChoice(kUnits, index);
    auto row = Row(Pixels(), 2);
    CloseLastPopUpWindow();
    return row;
  }
  std::vector<std::uint8_t> before_;
};

TEST_F(ChoiceWindowTest, KeysStepThroughTheListAndWrapRound) {
  PopUpWindowType w{};
  ASSERT_EQ(OpenMultiChoiceWindow(&w, 100, 390, "Units", kUnits, 2), 0);
  EXPECT_STREQ(w.Title, "Units");
  EXPECT_EQ(w.X2, 380);
  // 390 + 90 = 480 is one row below the last screen row, 479, so this also covers a window that
  // reaches past the bottom edge.
  EXPECT_EQ(w.Y2, 480);
  const struct {
    std::int16_t key;
    std::int16_t answer;
    std::int16_t index;
  } steps[] = {
      {kKeyRight, 1, 0}, {kKeyRight, 1, 1}, {kKeyLeft, 1, 0}, {kKeyLeft, 1, 2},
      {kKeyUp, 1, 2},    {kKeyLetter, 1, 2}, {kKeyEnter, 0, 2}, {kKeyEsc, -1, 2},
  };
  std::int16_t index = 2;
  // The index carries over from step to step: Right from 2 wraps to 0, and two Lefts from 1 give 0
  // and then 2. Enter and Esc change only the answer.
  for (const auto& s : steps) {
    EXPECT_EQ(GetChoice(s.key, &index, kUnits, kLast), s.answer) << s.key;
    EXPECT_EQ(index, s.index) << s.key;
  }
  // Taken while the window is still open, because Row needs both its pixels and the Twin bound to
  // it; Showing later binds another window.
  const auto shown = Row(Pixels(), 2);
  EXPECT_EQ(CloseLastPopUpWindow(), 0);
  EXPECT_EQ(Pixels(), before_);
  EXPECT_EQ(shown, Showing(100, 390, 2));
  EXPECT_NE(shown, Showing(100, 390, 0));
}

TEST_F(ChoiceWindowTest, TheHelpRowsKeepTheirLetters) {
  // "Use -> <- to Select Value" on row 4 is the same whether or not row 5 is written
  // below it.
  PopUpWindowType alone{"", 100, 100, 380, 190};
  ASSERT_EQ(PopUpWindow(&alone), 0);
  SetWindowTextOutput(&alone);
  Wgotoxy(1, 4);
  Wprintf("     Use %c %c to Select Value", 0x1A, 0x1B);
  const auto row4 = Row(Pixels(), 4);
  CloseLastPopUpWindow();
  PopUpWindowType w{};
  ASSERT_EQ(OpenMultiChoiceWindow(&w, 100, 100, "Units", kUnits, 0), 0);
  EXPECT_EQ(Row(Pixels(), 4), row4);
  // With rows of 8 pixels this spans y1 + 17 to y1 + 31, the letters of rows 4 and 5.
  EXPECT_GT(Count(Twin.x1, Twin.y1 + 3 * 8 - 7, Twin.x2, Twin.y1 + 4 * 8 - 1, PWTextColor), 100);
  CloseLastPopUpWindow();
}

TEST_F(ChoiceWindowTest, GetUserChoiceGivesTheIndexOnEnterAndMinusOneOnEsc) {
  const struct {
    const char* keys;
    std::int16_t start;
    std::int16_t result;
  } cases[] = {
      {"<Right> <shot right> <Enter>", 2, 0},
      {"<Left> <Enter>", 0, 2},
      {"<Right> <Right> <Esc>", 0, -1},
      {"<F1> \"x\" <Enter>", 1, 1},
      {"<Enter>", 0, 0},
  };
  for (const auto& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(GetUserChoice(120, 140, 420, 240, "Units", kUnits, kLast, c.start), c.result)
        << c.keys;
    EXPECT_EQ(Pixels(), before_) << c.keys;
    EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
  }
  ASSERT_EQ(shots_.count("right"), 1u);
}

TEST_F(ChoiceWindowTest, ARefusedWindowDrawsNothing) {
  // About 28,000 bytes: the 15,000 of a choice window do not fit beside it.
  PopUpWindowType big{"Caller", 0, 0, 300, 170};
  ASSERT_EQ(PopUpWindow(&big), 0);
  const auto with_caller = Pixels();
  PopUpWindowType w{};
  EXPECT_EQ(OpenMultiChoiceWindow(&w, 300, 300, "Units", kUnits, 0), 1);
  Keys("<Enter>");
  // A refused window gives the same -1 as Esc, so the result alone does not tell the two apart.
  EXPECT_EQ(GetUserChoice(300, 150, 620, 300, "Units", kUnits, kLast, 0), -1);
  EXPECT_EQ(Pixels(), with_caller);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
  char c = 0;
  EXPECT_EQ(GetKey(&c), kKeyEnter);  // no key was taken
}

}  // namespace
}  // namespace toolkit_testing
