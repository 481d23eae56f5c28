/*
 * Paints the fixed rows around the terminal area and keeps console state across short detours.
 * SetupScreen draws everything once and leaves the console window on the terminal area, white on
 * blue. ShowLogStatus rewrites row 25 through PrintCommand, while ShowDeviceAddress borrows the
 * console and gives it back through a ConsoleKeeper.
 */
#include "programs/terminal/screen.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console.h"

namespace {

constexpr char kArrow = 0x1A;  // the right-arrow character of the PC character set

// Background in the high four bits, foreground in the low: red (4) on light gray (7) gives 0x74.
std::uint8_t Attribute(int fg, int bg) { return static_cast<std::uint8_t>((bg << 4) | fg); }

}  // namespace

void PrintCommand(int x, int y, const std::string& line) {
  std::vector<std::uint8_t> cells;
  bool red = false;
  for (char c : line) {
    if (c == '@') {
      red = !red;
      continue;
    }
    // A cell is two bytes, character then attribute, so x plus half the size is the next cell's
    // column. The @ marks take no column.
    if (x + static_cast<int>(cells.size() / 2) > pc::kConsoleColumns) break;
    cells.push_back(static_cast<std::uint8_t>(c));
    cells.push_back(Attribute(red ? pc::RED : pc::BLACK, pc::LIGHTGRAY));
  }
  if (cells.empty()) return;
  // The right edge is inclusive: three cells from column 1 end at column 3.
  const int right = x + static_cast<int>(cells.size() / 2) - 1;
  pc::puttext(x, y, right, y, cells.data());
}

void SetupScreen() {
  pc::window(1, 1, pc::kConsoleColumns, pc::kConsoleRows);
  pc::textcolor(pc::LIGHTGRAY);
  pc::textbackground(pc::LIGHTGRAY);
  pc::clrscr();

  const int length = static_cast<int>(std::strlen(kProgramTitle));
  // The title has a blank on each side, hence length + 2: 18 letters on 80 columns start at column
  // 31.
  pc::gotoxy(1 + (pc::kConsoleColumns - (length + 2)) / 2, 1);
  pc::textcolor(pc::BLACK);
  pc::cprintf(" %s ", kProgramTitle);

  const std::string arrow(1, kArrow);
  PrintCommand(1, 24,
               "@Alt+B@ " + arrow + " Break   @Alt+X@ " + arrow + " Exit   @Alt+S@ " + arrow + " Setup" +
                   "   @Alt+F1@ " + arrow + " Select RS485 Device");
  PrintCommand(1, 25, "@Alt+C@ " + arrow + " Command File   @Alt+F@ " + arrow + " Log File (@None@)");

  pc::window(1, kTerminalTop, pc::kConsoleColumns, kTerminalBottom);
  pc::textbackground(pc::BLUE);
  pc::clrscr();
  pc::textcolor(pc::WHITE);
}

void ShowLogStatus(const std::string& log_name) {
  const std::string arrow(1, kArrow);
  std::string line = " @Alt+C@ " + arrow + " Command File     @Alt+F@ " + arrow + " Log File (@" +
                     (log_name.empty() ? std::string("None") : log_name) + "@)";
  // Padded to the screen's width; PrintCommand cuts what goes beyond it.
  line.append(pc::kConsoleColumns, ' ');
  PrintCommand(1, 25, line);
}

void ShowDeviceAddress(int address) {
  // Made before the window changes, since it records the state to put back.
  ConsoleKeeper keep;
  pc::window(1, 1, pc::kConsoleColumns, pc::kConsoleRows);
  pc::gotoxy(76, 24);
  pc::textcolor(pc::YELLOW);
  pc::textbackground(pc::BLACK);
  pc::cprintf(" %2d ", address);
}

ConsoleKeeper::ConsoleKeeper() {
  pc::TextInfo info{};
  pc::gettextinfo(&info);
  left_ = info.winleft;
  top_ = info.wintop;
  right_ = info.winright;
  bottom_ = info.winbottom;
  x_ = info.curx;
  y_ = info.cury;
}

ConsoleKeeper::~ConsoleKeeper() {
  // The window comes first because gotoxy counts from its corner. The colours become the
  // terminal's own, not those in force before.
  pc::window(left_, top_, right_, bottom_);
  pc::gotoxy(x_, y_);
  pc::textcolor(pc::WHITE);
  pc::textbackground(pc::BLUE);
}
