// The character-cell console: windows, the two ways of writing, rectangles of cells,
// where the bytes go (pipe, terminal in line, headless), keys, graphics text.
#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/tests/graphics_test_support.h"
#include "platform/graphics/text_console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace pc {
namespace {

// A console on a fresh machine whose output goes into a pipe that the test reads.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(pipe_, O_NONBLOCK), 0);
    UseConsoleOutput(ConsoleOutput::kStream, pipe_[1]);
    ResetKeyboard();
    ClearSpeakerLog();
  }
  void TearDown() override {
    UseConsoleOutput(ConsoleOutput::kHeadless, -1);
    close(pipe_[0]);
    close(pipe_[1]);
  }
  void Output(ConsoleOutput output) { UseConsoleOutput(output, pipe_[1]); }
  std::string Sent() {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = read(pipe_[0], buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  static std::string Row(int y) {
    std::string r;
    for (int x = 1; x <= kConsoleColumns; ++x) r += static_cast<char>(ConsoleCellAt(x, y).ch);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
  static std::vector<std::uint8_t> Snapshot() {
    std::vector<std::uint8_t> cells(kConsoleColumns * kConsoleRows * 2);
    EXPECT_TRUE(gettext(1, 1, kConsoleColumns, kConsoleRows, cells.data()));
    return cells;
  }
  // Every cell of the screen outside the rectangle is as in `before`.
  static void ExpectOutsideUnchanged(const std::vector<std::uint8_t>& before, int l, int t, int r, int b) {
    const auto now = Snapshot();
    for (int y = 1; y <= kConsoleRows; ++y)
      for (int x = 1; x <= kConsoleColumns; ++x) {
        if (x >= l && x <= r && y >= t && y <= b) continue;
        const std::size_t i = static_cast<std::size_t>(((y - 1) * kConsoleColumns + (x - 1)) * 2);
        ASSERT_EQ(now[i], before[i]) << "cell " << x << "," << y;
        ASSERT_EQ(now[i + 1], before[i + 1]) << "attribute " << x << "," << y;
      }
  }
  void FillScreen() {
    for (int y = 1; y <= kConsoleRows; ++y) {
      gotoxy(1, y);
      for (int x = 1; x <= kConsoleColumns; ++x) putch('a' + (x + y) % 26);
    }
  }

  MachineScope scope_;
  int pipe_[2] = {-1, -1};
};

TEST_F(ConsoleTest, WindowCoordinatesAreRelativeAndMovesOutsideAreIgnored) {
  window(10, 5, 29, 9);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  gotoxy(3, 2);
  cputs("ab");
  EXPECT_EQ(ConsoleCellAt(12, 6).ch, 'a');
  EXPECT_EQ(wherex(), 5);
  gotoxy(21, 1);  // one column past the window
  gotoxy(1, 6);   // one row below it
  gotoxy(0, 1);
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 2);
  TextInfo info{};
  gettextinfo(&info);
  EXPECT_EQ(info.winleft, 10);
  EXPECT_EQ(info.wintop, 5);
  EXPECT_EQ(info.winright, 29);
  EXPECT_EQ(info.winbottom, 9);
  EXPECT_EQ(info.curx, 5);
  EXPECT_EQ(info.cury, 2);
  EXPECT_EQ(info.normattr, 0x07);
  EXPECT_EQ(info.screenwidth, 80);
  EXPECT_EQ(info.screenheight, 25);
  window(30, 5, 29, 9);  // invalid: ignored
  window(1, 1, 81, 25);
  gettextinfo(&info);
  EXPECT_EQ(info.winleft, 10);
}

TEST_F(ConsoleTest, ConsoleOutputWrapsAndScrollsInsideTheWindowOnly) {
  FillScreen();
  const auto before = Snapshot();
  window(11, 4, 20, 6);
  textattr(0x1E);
  clrscr();
  cprintf("0123456789ABCDEFGHIJ");  // two full rows
  cprintf("row3\r\nrow4");          // the fourth row scrolls the window
  EXPECT_EQ(ConsoleCellAt(11, 4).ch, 'A');
  EXPECT_EQ(ConsoleCellAt(11, 5).ch, 'r');
  EXPECT_EQ(ConsoleCellAt(14, 5).ch, '3');
  EXPECT_EQ(ConsoleCellAt(14, 6).ch, '4');
  EXPECT_EQ(ConsoleCellAt(11, 6).attr, 0x1E);
  EXPECT_EQ(wherex(), 5);
  EXPECT_EQ(wherey(), 3);
  ExpectOutsideUnchanged(before, 11, 4, 20, 6);
}

TEST_F(ConsoleTest, ConsoleLineFeedKeepsTheColumnAndControlsAreHandled) {
  window(5, 5, 30, 10);
  cputs("ab\ncd\rX\bY\a");
  EXPECT_EQ(ConsoleCellAt(5, 5).ch, 'a');
  EXPECT_EQ(ConsoleCellAt(7, 6).ch, 'c');  // the line feed kept column 3
  EXPECT_EQ(ConsoleCellAt(5, 6).ch, 'Y');  // CR, X, back over it, Y
  EXPECT_EQ(SpeakerLog().size(), 0u) << "no tone in a pipe";
  Output(ConsoleOutput::kHeadless);
  putch('\a');
  EXPECT_EQ(SpeakerLog().size(), 1u);
  putch('\b');
  EXPECT_EQ(wherex(), 1);
  putch('\b');  // not past the window's edge
  EXPECT_EQ(wherex(), 1);
}

TEST_F(ConsoleTest, StandardOutputIgnoresTheWindowAndScrollsTheWholeScreen) {
  window(20, 10, 40, 12);
  textattr(0x4F);
  StdPrintf("first\tT\n");
  // At the cursor (the window's corner), the tab to column 33 of the screen.
  EXPECT_EQ(Row(10).substr(19), "first" + std::string(8, ' ') + "T");
  // The teletype keeps the attribute that each cell already has.
  EXPECT_EQ(ConsoleCellAt(20, 10).attr, 0x07);
  gotoxy(1, 3);  // screen row 12
  StdPrintf("x\ry\b\bz");  // CR goes to column 1 of the screen, not of the window
  EXPECT_EQ(ConsoleCellAt(20, 12).ch, 'x');
  EXPECT_EQ(ConsoleCellAt(1, 12).ch, 'z');
  // 13 line ends reach row 25, the 14th moves the whole screen up by one row.
  for (int i = 0; i < 14; ++i) StdPutChar('\n');
  EXPECT_EQ(ConsoleCellAt(20, 9).ch, 'f');
  EXPECT_EQ(ConsoleCellAt(1, 11).ch, 'z');
  EXPECT_EQ(wherey(), 25 - 10 + 1);
  StdPuts("end");
  EXPECT_EQ(ConsoleCellAt(1, 24).ch, 'e');  // each "\n" was CR LF
}

TEST_F(ConsoleTest, TeletypeWrapsAfterColumn80AndTabsStopAtTheEdge) {
  gotoxy(78, 1);
  StdWrite("abcd", 4);
  EXPECT_EQ(ConsoleCellAt(80, 1).ch, 'c');
  EXPECT_EQ(ConsoleCellAt(1, 2).ch, 'd');
  gotoxy(75, 3);
  StdPutChar('\t');
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 4);
}

TEST_F(ConsoleTest, ClearingUsesTheCurrentAttribute) {
  FillScreen();
  const auto before = Snapshot();
  window(3, 3, 8, 4);
  textcolor(YELLOW);
  textbackground(BLUE);
  clrscr();
  EXPECT_EQ(ConsoleCellAt(3, 3).ch, ' ');
  EXPECT_EQ(ConsoleCellAt(8, 4).attr, 0x1E);
  ExpectOutsideUnchanged(before, 3, 3, 8, 4);
  cputs("abcdef");
  gotoxy(3, 1);
  textattr(0x70);
  clreol();
  EXPECT_EQ(ConsoleCellAt(4, 3).ch, 'b');
  EXPECT_EQ(ConsoleCellAt(5, 3).attr, 0x70);
  EXPECT_EQ(ConsoleCellAt(8, 3).ch, ' ');
  EXPECT_EQ(wherex(), 3);
  ExpectOutsideUnchanged(before, 3, 3, 8, 4);
  textcolor(LIGHTRED + BLINK);
  EXPECT_EQ(ConsoleCellAt(1, 1).attr, before[1]);
  TextInfo info{};
  gettextinfo(&info);
  EXPECT_EQ(info.attribute, 0x70 | 0x80 | LIGHTRED);
  normvideo();
  gettextinfo(&info);
  EXPECT_EQ(info.attribute, 0x07);
}

TEST_F(ConsoleTest, TextModeClearsTheScreenAndResetsWindowAndColours) {
  FillScreen();
  window(10, 10, 20, 20);
  textattr(0x4E);
  textmode(C80);
  TextInfo info{};
  gettextinfo(&info);
  EXPECT_EQ(info.winleft, 1);
  EXPECT_EQ(info.winbottom, 25);
  EXPECT_EQ(info.attribute, 0x07);
  EXPECT_EQ(info.curx, 1);
  EXPECT_EQ(info.cury, 1);
  std::string blank;
  for (int y = 0; y < 25; ++y) blank += std::string(80, ' ') + "\n";
  EXPECT_EQ(ConsoleScreenText(), blank);
  EXPECT_EQ(ConsoleCellAt(80, 25).attr, 0x07);
  EXPECT_TRUE(ConsoleFullScreen());
}

TEST_F(ConsoleTest, LinesAreInsertedAndDeletedInsideTheWindow) {
  FillScreen();
  window(10, 5, 15, 8);
  clrscr();
  for (int row = 1; row <= 4; ++row) {
    gotoxy(1, row);
    cputs(std::string(5, static_cast<char>('0' + row)).c_str());
  }
  const auto before = Snapshot();
  gotoxy(2, 2);
  insline();
  EXPECT_EQ(Row(5).substr(9, 6), "11111 ");
  EXPECT_EQ(Row(6).substr(9, 6), "      ");
  EXPECT_EQ(Row(7).substr(9, 6), "22222 ");
  EXPECT_EQ(Row(8).substr(9, 6), "33333 ");  // the last line was lost
  EXPECT_EQ(wherex(), 2);
  gotoxy(1, 1);
  delline();
  delline();
  EXPECT_EQ(Row(5).substr(9, 6), "22222 ");
  EXPECT_EQ(Row(6).substr(9, 6), "33333 ");
  EXPECT_EQ(Row(7).substr(9, 6), "      ");
  ExpectOutsideUnchanged(before, 10, 5, 15, 8);
}

TEST_F(ConsoleTest, RectanglesOfCellsRoundTripAndOutsideTheScreenAreRefused) {
  FillScreen();
  std::vector<std::uint8_t> saved(3 * 2 * 2);
  ASSERT_TRUE(gettext(78, 24, 80, 25, saved.data()));
  EXPECT_EQ(saved[0], ConsoleCellAt(78, 24).ch);
  EXPECT_EQ(saved[1], ConsoleCellAt(78, 24).attr);
  EXPECT_EQ(saved[10], ConsoleCellAt(80, 25).ch);
  const std::vector<std::uint8_t> marks = {'x', 0x12, 'y', 0x34, 'z', 0x56, 'u', 0x01, 'v', 0x02, 'w', 0x03};
  ASSERT_TRUE(puttext(78, 24, 80, 25, marks.data()));
  EXPECT_EQ(ConsoleCellAt(79, 24).ch, 'y');
  EXPECT_EQ(ConsoleCellAt(79, 24).attr, 0x34);
  EXPECT_EQ(ConsoleCellAt(80, 25).ch, 'w');
  ASSERT_TRUE(puttext(78, 24, 80, 25, saved.data()));
  std::vector<std::uint8_t> again(saved.size());
  ASSERT_TRUE(gettext(78, 24, 80, 25, again.data()));
  EXPECT_EQ(again, saved);
  std::uint8_t dummy[16] = {};
  for (auto [l, t, r, b] : std::vector<std::array<int, 4>>{{0, 1, 1, 1}, {80, 25, 81, 25}, {1, 25, 1, 26},
                                                          {5, 5, 4, 5}, {5, 5, 5, 4}}) {
    EXPECT_FALSE(gettext(l, t, r, b, dummy)) << l << "," << t << "," << r << "," << b;
    EXPECT_FALSE(puttext(l, t, r, b, dummy)) << l << "," << t << "," << r << "," << b;
  }
  EXPECT_EQ(ConsoleCellAt(81, 1).ch, 0);
}

TEST_F(ConsoleTest, FormattedConsoleOutputIsBoundedAndStandardOutputIsNot) {
  const std::string big(5000, 'q');
  EXPECT_EQ(cprintf("%s", big.c_str()), 4096);
  EXPECT_EQ(StdPrintf("%s|", big.c_str()), 5001);
  EXPECT_EQ(Sent(), big + "|");
}

// A pipe or a file gets the standard output's bytes as the program wrote them, and
// nothing of the screen calls.
TEST_F(ConsoleTest, APipeGetsTheRawBytesAndNoEscapeSequence) {
  StdWrite("T\xF8 \xC4\xB3\n\x1b[x\a\r\t", 12);
  clrscr();
  window(2, 2, 50, 20);
  gotoxy(4, 4);
  textcolor(RED);
  cprintf("inside");
  StdPrintf("%d\xF8", 20);
  StdFlush();
  EXPECT_EQ(Sent(), std::string("T\xF8 \xC4\xB3\n\x1b[x\a\r\t" "20\xF8", 15));
  EXPECT_TRUE(ConsoleFullScreen());
}

TEST_F(ConsoleTest, HeadlessWritesNothing) {
  Output(ConsoleOutput::kHeadless);
  StdPrintf("quiet\n");
  gotoxy(1, 1);
  StdFlush();
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Row(1), "quiet");
}

// On a terminal a program that only writes the standard output streams in line,
// translated to UTF-8, until its first screen call.
TEST_F(ConsoleTest, ATerminalGetsTheStreamInLineAsUtf8UntilTheFirstScreenCall) {
  Output(ConsoleOutput::kTerminal);
  StdWrite("20\xF8" "C\t|\n\xC9\xCD\xBB \x1A\xB0\a", 14);
  EXPECT_EQ(Sent(), "20°C    |\r\n╔═╗ →░");
  EXPECT_FALSE(ConsoleFullScreen());
  EXPECT_EQ(SpeakerLog().size(), 1u);
  const std::string rows = "20°C    |" + std::string(71, ' ') + "\n╔═╗ →░ ";
  EXPECT_EQ(ConsoleScreenText().substr(0, rows.size()), rows);
}

// A program that polls the keyboard in a loop gets its screen sent a frame at a time;
// one that waits for a key has everything it wrote sent before the wait.
TEST_F(ConsoleTest, WaitingForAKeyShowsWhatWasWrittenAtOnce) {
  Output(ConsoleOutput::kTerminal);
  clrscr();
  (void)Sent();
  cputs("PROMPT");
  PushKey(0x1C0D);
  EXPECT_EQ(ReadKey(), 0x1C0D);
  EXPECT_NE(Sent().find("PROMPT"), std::string::npos);
}

TEST_F(ConsoleTest, ScreenTextIsUtf8AndAttributesAreHex) {
  const std::uint8_t cells[] = {0xDA, 0x1F, 0xC4, 0x1F, 0xBF, 0x1F, 0xF8, 0x0E, 0x18, 0x07, 0xB1, 0x70};
  ASSERT_TRUE(puttext(1, 1, 6, 1, cells));
  const std::string text = ConsoleScreenText();
  EXPECT_EQ(text.substr(0, text.find('\n')), "┌─┐°↑▒" + std::string(74, ' '));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  const std::string attrs = ConsoleScreenAttributes();
  EXPECT_EQ(attrs.substr(0, 14), "1F1F1F0E0770" "07");
  EXPECT_EQ(attrs.size(), 25u * (160 + 1));
}

TEST_F(ConsoleTest, GetchGivesExtendedKeysInTwoReadsAndKbhitDoesNotTake) {
  ASSERT_TRUE(UseKeyScript("<F1> \"a\" <C-q>"));
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 0x3B);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 17);  // Ctrl keys other than Ctrl+C are characters
  EXPECT_FALSE(kbhit());
}

TEST_F(ConsoleTest, CtrlCAtGetchEndsTheProgramWithTheBreakStatus) {
  ASSERT_TRUE(UseKeyScript("\"a\" <C-c> \"b\""));
  EXPECT_EXIT(
      {
        if (getch() != 'a') std::_Exit(1);
        getch();
        std::_Exit(2);
      },
      ::testing::ExitedWithCode(kBreakExitStatus), "");
  EXPECT_EQ(ReadKey(), 0x1E61) << "the parent's keyboard is untouched";
  EXPECT_EQ(ReadKey(), 0x2E03) << "the BIOS keyboard gives Ctrl+C as a key";
}

TEST_F(ConsoleTest, TheScriptsShotWritesTheCellGrid) {
  gotoxy(1, 2);
  textattr(0x1F);
  cputs("12\xF8");
  ASSERT_TRUE(UseKeyScript("\"x\" <shot grid.txt> \"y\""));
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 'y');
  std::FILE* f = std::fopen("grid.txt", "rb");
  ASSERT_NE(f, nullptr);
  std::string dump;
  char buf[8192];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) dump.append(buf, n);
  std::fclose(f);
  EXPECT_EQ(dump, ConsoleScreenText() + "\n" + ConsoleScreenAttributes());
  EXPECT_EQ(dump.substr(81, 4), "12°");
  EXPECT_EQ(dump.substr(dump.find("\n\n") + 2 + 161, 8), "1F1F1F07");
}

TEST_F(ConsoleTest, AFreshMachineHasAFreshScreen) {
  StdPrintf("old");
  window(5, 5, 10, 10);
  {
    MachineScope inner;
    EXPECT_EQ(Row(1), "");
    TextInfo info{};
    gettextinfo(&info);
    EXPECT_EQ(info.winleft, 1);
    EXPECT_FALSE(ConsoleFullScreen());
  }
  EXPECT_EQ(Row(1), "old");
}

// While graphics is open the console writes onto the graphics screen's text cells.
class ConsoleOnGraphics : public testing::GraphicsTest {
 protected:
  MachineScope scope_;
};

TEST_F(ConsoleOnGraphics, OutputGoesOntoTheGraphicsTextCellsInTheConsoleColours) {
  ASSERT_TRUE(GraphicsTextActive());
  gotoxy(10, 3);
  EXPECT_EQ(GraphicsTextWhereX(), 10);
  EXPECT_EQ(GraphicsTextWhereY(), 3);
  textcolor(YELLOW);
  StdPrintf("AB\nC");
  EXPECT_EQ(GraphicsTextWhereX(), 2);
  EXPECT_EQ(GraphicsTextWhereY(), 4);
  EXPECT_EQ(wherex(), 2);
  EXPECT_EQ(wherey(), 4);
  // Cells of 8 x 16 pixels: 'A' at column 10 of row 3 has yellow pixels in it.
  EXPECT_GT(Count(72, 32, 79, 47, YELLOW), 0);
  EXPECT_EQ(Count(72, 32, 79, 47, LIGHTGRAY), 0);
  cputs("D\nE");
  EXPECT_EQ(GraphicsTextWhereX(), 4);  // console output: the line feed keeps the column
  EXPECT_EQ(GraphicsTextWhereY(), 5);
  EXPECT_EQ(ConsoleScreenText().substr(0, 4), "    ") << "the text screen is not written";
  EXPECT_FALSE(ConsoleFullScreen());
}

}  // namespace
}  // namespace pc
