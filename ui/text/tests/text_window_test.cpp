// Text-mode windows on the console's cell grid: what opening draws, what closing puts
// back (shadow included, at the screen's edges too), scrolling inside, printing.
#include "ui/text/text_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"

namespace {

using Cells = std::vector<std::uint8_t>;

// Fills the screen with a known pattern before each test and keeps a copy of it. The tests then
// compare the whole grid with that copy, which shows stray writes outside a window as well as
// cells that closing failed to put back.
class TextWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, -1);
    // A screen where every cell differs from its neighbours, in several colours.
    Cells fill;
    for (int y = 1; y <= pc::kConsoleRows; ++y)
      for (int x = 1; x <= pc::kConsoleColumns; ++x) {
        // The letter moves on by 1 from column to column and by 3 from row to row, so a block
        // restored one cell off shows up. Letters also differ from the blanks, frame characters
        // and shadow blocks a window draws.
        fill.push_back(static_cast<std::uint8_t>('A' + (x + 3 * y) % 26));
        // The remainder keeps the attribute below 128, so its top bit stays clear.
        fill.push_back(static_cast<std::uint8_t>((x * 7 + y) % 128));
      }
    pc::puttext(1, 1, pc::kConsoleColumns, pc::kConsoleRows, fill.data());
    // Taken after the fill, as this is the state that Changed compares with.
    before_ = Screen();
  }
  static Cells Screen() {
    // Two bytes a cell, the character and then its attribute, row by row.
    Cells c(pc::kConsoleColumns * pc::kConsoleRows * 2);
    pc::gettext(1, 1, pc::kConsoleColumns, pc::kConsoleRows, c.data());
    return c;
  }
  static std::string Text(int x, int y, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(pc::ConsoleCellAt(x + i, y).ch);
    return s;
  }
  static int Attr(int x, int y) { return pc::ConsoleCellAt(x, y).attr; }
  // The cells that differ from `before_`, as "x,y" strings.
  std::vector<std::string> Changed() const {
    const Cells now = Screen();
    std::vector<std::string> out;
    for (int y = 1; y <= pc::kConsoleRows; ++y)
      for (int x = 1; x <= pc::kConsoleColumns; ++x) {
        // Screen coordinates start at 1 and the buffer at 0: with 80 columns, cell 20,10 is at (9
        // * 80 + 19) * 2 = 1478.
        const std::size_t i = static_cast<std::size_t>(((y - 1) * pc::kConsoleColumns + x - 1) * 2);
        if (now[i] != before_[i] || now[i + 1] != before_[i + 1])
          out.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    return out;
  }
  // Takes plain ints so that the tests need no casts. The frame, title and text get different
  // colours, so that an attribute tells which part drew a cell.
  static TextWindowType Popup(int x, int y, int xs, int ys, int border, int shadow) {
    TextWindowType w{};
    w.X = static_cast<std::int16_t>(x);
    w.Y = static_cast<std::int16_t>(y);
    w.Xsize = static_cast<std::int16_t>(xs);
    w.Ysize = static_cast<std::int16_t>(ys);
    w.Border = static_cast<std::int16_t>(border);
    w.Shadow = static_cast<std::int16_t>(shadow);
    w.TitleColor = pc::WHITE;
    w.TitleBackgroundColor = pc::RED;
    w.TextColor = pc::WHITE;
    w.TextBackgroundColor = pc::BLACK;
    w.BorderTextColor = pc::CYAN;
    w.BorderBackgroundColor = pc::BLUE;
    w.ShadowColor = pc::BLACK;
    w.Title = "Title";
    return w;
  }

  pc::MachineScope scope_;
  Cells before_;
};

TEST_F(TextWindowTest, OpeningDrawsTheFrameTitleShadowAndABlankInside) {
  TextWindowType w = Popup(20, 10, 55, 6, 1, 1);
  OpenTextWindow(&w, 1);
  // The inside is the outer size less one cell on each side: 55 - 2 columns and, below, 6 - 2
  // rows.
  EXPECT_EQ(w.nx, 53);
  EXPECT_EQ(w.ny, 4);
  // Double-line frame characters of code page 437: here the top left corner and the line beside
  // it.
  EXPECT_EQ(Text(20, 10, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(Text(72, 10, 3), "\xCD\xCD\xBB");
  EXPECT_EQ(Text(20, 15, 2), "\xC8\xCD");
  EXPECT_EQ(Text(74, 15, 1), "\xBC");
  EXPECT_EQ(Text(20, 12, 1), "\xBA");
  EXPECT_EQ(Text(74, 12, 1), "\xBA");
  // The background colour is in the high four bits and the text colour in the low four.
  EXPECT_EQ(Attr(20, 10), pc::BLUE << 4 | pc::CYAN);
  // " Title " at column 20 + (55 - 7) / 2.
  EXPECT_EQ(Text(44, 10, 7), " Title ");
  EXPECT_EQ(Attr(44, 10), pc::RED << 4 | pc::WHITE);
  EXPECT_EQ(Text(21, 11, 53), std::string(53, ' '));
  EXPECT_EQ(Text(21, 14, 53), std::string(53, ' '));
  EXPECT_EQ(Attr(21, 11), pc::BLACK << 4 | pc::WHITE);
  // The shadow: row 16 from column 21 to 75, column 75 from row 11 to 15.
  EXPECT_EQ(Text(21, 16, 55), std::string(55, '\xDB'));
  for (int y = 11; y <= 15; ++y) EXPECT_EQ(Text(75, y, 1), "\xDB") << y;
  // A full block hides the background, so only the foreground half is compared.
  EXPECT_EQ(Attr(75, 12) & 0x0F, pc::BLACK);
  // Every cell of the 56 x 7 rectangle but the two corners the shadow leaves out.
  const auto changed = Changed();
  // The shadow adds one column and one row to the 55 x 6 window. The count is exact because each
  // cell drawn differs from the pattern under it.
  EXPECT_EQ(changed.size(), 56u * 7 - 2);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "20,16"), 0);
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "75,10"), 0);
}

// One window to open and close: its place, its outer size, and the frame and shadow settings.
struct CloseCase {
  const char* name;
  int x, y, xs, ys, border, shadow;
};

// Opening and closing leaves the screen as it was, whatever the frame, the shadow and
// where the window lies.
TEST_F(TextWindowTest, ClosingRestoresEveryCell) {
  // A shadow lies one cell to the right and below: 26 + 54 = 80 and 20 + 5 = 25 just reach the
  // screen's corner, while 30 + 51 = 81 and 21 + 5 = 26 lie outside it, where there is nothing to
  // save or restore.
  const CloseCase cases[] = {
      {"shadowed", 20, 10, 55, 6, 1, 1},
      {"plain", 20, 10, 55, 6, 0, 0},
      {"no frame", 5, 5, 10, 4, -1, 1},
      {"shadow reaching column 80 and row 25", 26, 20, 54, 5, 1, 1},
      {"shadow beyond the screen", 30, 21, 51, 5, 0, 1},
      {"whole screen", 1, 1, 80, 25, 1, 0},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextWindowType w = Popup(c.x, c.y, c.xs, c.ys, c.border, c.shadow);
    OpenTextWindow(&w, 1);
    ASSERT_NE(w.SavedText, nullptr);
    // Guards the last check of the loop: without a visible change, an unchanged screen at the end
    // would prove nothing.
    EXPECT_FALSE(Changed().empty());
    // Writes inside the window while it is open, so that closing has to restore over changed
    // contents and with the console window still set to the inside.
    SetWindow(&w);
    pc::cprintf("inside\r\nthe window");
    CloseTextWindow(&w);
    // The null pointer marks the window as having nothing left to restore.
    EXPECT_EQ(w.SavedText, nullptr);
    EXPECT_EQ(Changed(), std::vector<std::string>{});
  }
}

// Writing a character to a console's last cell normally moves the cursor on and scrolls the
// screen, which would shift every row up.
TEST_F(TextWindowTest, AShadowAtTheScreensCornerDoesNotScrollIt) {
  TextWindowType w = Popup(26, 20, 54, 5, 1, 1);  // the shadow's last cell is 80,25
  OpenTextWindow(&w, 1);
  EXPECT_EQ(Text(80, 25, 1), "\xDB");
  EXPECT_EQ(Text(26, 20, 1), "\xC9");
  for (const std::string& cell : Changed()) {
    // stoi stops at the comma, so the first call reads x from "80,25" and the second, from behind
    // the comma, y.
    const int x = std::stoi(cell), y = std::stoi(cell.substr(cell.find(',') + 1));
    // A scroll would also change cells left of the window or above it.
    EXPECT_TRUE(x >= 26 && y >= 20) << cell;
  }
}

TEST_F(TextWindowTest, ABorderOfMinusOneDrawsNothingButTheInsideIsCleared) {
  TextWindowType w = Popup(10, 5, 12, 5, -1, 0);
  OpenTextWindow(&w, 1);
  for (const std::string& cell : Changed()) {
    const int x = std::stoi(cell), y = std::stoi(cell.substr(cell.find(',') + 1));
    // The frame's ring stays unused but still counts in the size: 12 x 5 at 10, 5 leaves columns
    // 11 to 20 and rows 6 to 8.
    EXPECT_TRUE(x >= 11 && x <= 20 && y >= 6 && y <= 8) << "only the inside: " << cell;
  }
  EXPECT_EQ(Text(11, 6, 10), std::string(10, ' '));
  const Cells after_open = Screen();
  DrawTextWindow(&w);
  EXPECT_EQ(Screen(), after_open) << "DrawTextWindow with Border -1 draws nothing";
  CloseTextWindow(&w);
}

// Closing restores only while there is saved text, so a second close must not bring back an old
// screen over newer output.
TEST_F(TextWindowTest, AWindowClosedTwiceRestoresOnceAndAnUnsavedOneNever) {
  TextWindowType w = Popup(20, 10, 30, 6, 0, 1);
  OpenTextWindow(&w, 1);
  CloseTextWindow(&w);
  pc::gotoxy(25, 12);
  // Written between the two closes; a second restore would wipe it out.
  pc::cputs("after");
  const Cells after = Screen();
  CloseTextWindow(&w);
  EXPECT_EQ(Screen(), after);
  TextWindowType unsaved = Popup(20, 10, 30, 6, 0, 1);
  OpenTextWindow(&unsaved, 0);
  EXPECT_EQ(unsaved.SavedText, nullptr);
  // The snapshot has the window still on it, and closing must leave it there.
  const Cells shown = Screen();
  CloseTextWindow(&unsaved);
  EXPECT_EQ(Screen(), shown) << "nothing saved, nothing restored";
}

TEST_F(TextWindowTest, ScrollingStaysInsideTheWindow) {
  TextWindowType w = Popup(20, 10, 12, 5, 1, 1);
  OpenTextWindow(&w, 1);
  SetWindow(&w);
  // Taken before any text, with the frame and shadow drawn, as the reference for everything
  // outside the inside.
  const Cells framed = Screen();
  pc::cputs("one");
  pc::gotoxy(1, 2);
  pc::cputs("two");
  pc::gotoxy(1, 3);
  pc::cputs("three");
  // The first line leaves at the top and a blank one comes in at the bottom.
  ScrollUp(&w);
  EXPECT_EQ(Text(21, 11, 5), "two  ");
  EXPECT_EQ(Text(21, 12, 5), "three");
  EXPECT_EQ(Text(21, 13, 5), "     ");
  // ScrollDown is given no window; it moves the one that SetWindow made active. The first call
  // gives blank, "two", "three", the second blank, blank, "two".
  ScrollDown();
  ScrollDown();
  EXPECT_EQ(Text(21, 11, 5), "     ");
  EXPECT_EQ(Text(21, 13, 5), "two  ");  // "three" fell off the last line
  const Cells now = Screen();
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      // The inside, 10 x 3 cells, is meant to change; all the others must match in character and
      // attribute.
      if (x >= 21 && x <= 30 && y >= 11 && y <= 13) continue;
      const std::size_t i = static_cast<std::size_t>(((y - 1) * 80 + x - 1) * 2);
      ASSERT_EQ(now[i], framed[i]) << x << "," << y;
      ASSERT_EQ(now[i + 1], framed[i + 1]) << x << "," << y;
    }
  pc::window(1, 1, 80, 25);
  CloseTextWindow(&w);
  EXPECT_TRUE(Changed().empty());
}

// PrintTextWindow counts its column and row from 0 inside the window: 2, 1 is column 3 of row 2,
// which is cell 13,7 on the screen.
TEST_F(TextWindowTest, PrintTextWindowCutsAtTheFrameAndPrintSpaceWritesBlanks) {
  TextWindowType w = Popup(10, 5, 12, 5, 0, 0);
  OpenTextWindow(&w, 1);
  SetWindow(&w);
  // At most 12 - 2 - 1 = 9 characters from column 3 of the 10 columns inside: the
  // ninth goes on to the next row.
  PrintTextWindow(&w, 2, 1, pc::YELLOW, pc::BLUE, "abcdefghijklmnop");
  // Columns 13 to 20 take eight characters.
  EXPECT_EQ(Text(13, 7, 8), "abcdefgh");
  EXPECT_EQ(Text(11, 8, 10), "i         ");
  EXPECT_EQ(Attr(13, 7), pc::BLUE << 4 | pc::YELLOW);
  // 12 - 11 - 1 leaves a length of 0, so nothing is written.
  PrintTextWindow(&w, 11, 0, pc::YELLOW, pc::BLUE, "x");  // no room
  EXPECT_EQ(Text(11, 6, 10), std::string(10, ' '));
  pc::gotoxy(1, 1);
  pc::cputs("zzzz");
  pc::gotoxy(2, 1);
  // Blanks columns 2 and 3 of "zzzz"; the negative count after it writes nothing, which leaves the
  // last z standing.
  PrintSpace(2);
  PrintSpace(-3);
  EXPECT_EQ(Text(11, 6, 4), "z  z");
  pc::window(1, 1, 80, 25);
  CloseTextWindow(&w);
}

}  // namespace
