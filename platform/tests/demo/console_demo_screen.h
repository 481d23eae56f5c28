// The screen of the console demo, drawn by the demo program on a real terminal and by
// the tests in memory, so that what a terminal shows can be compared with the cells.
#pragma once

#include "platform/console.h"

namespace pc::demo {

// What the demo writes in line before its first screen call.
inline constexpr char kStreamLine[] = "Water at 20.5\xF8" "C, box \xC9\xCD\xBB, arrows \x18\x19\x1A\x1B\n";

// The full screen: a double frame with a title, PC characters of each kind, colours,
// a window with its own scrolling, and the prompt at column 50 of row 25.
inline void DrawScreen() {
  textattr(0x07);
  clrscr();
  textattr(0x1B);
  gotoxy(10, 3);
  cputs("\xC9");
  for (int i = 0; i < 40; ++i) putch(0xCD);
  cputs("\xBB");
  for (int y = 4; y <= 9; ++y) {
    gotoxy(10, y);
    putch(0xBA);
    gotoxy(51, y);
    putch(0xBA);
  }
  gotoxy(10, 10);
  cputs("\xC8");
  for (int i = 0; i < 40; ++i) putch(0xCD);
  cputs("\xBC");
  textattr(0x1F);
  gotoxy(22, 3);
  cputs(" Console demo ");
  window(11, 4, 50, 9);
  textattr(0x17);
  clrscr();
  cprintf("This line scrolls away\r\n");
  cprintf("Temperature: %4.1f\xF8" "C\r\n", 20.5);
  cprintf("Arrows \x18 \x19 \x1A \x1B  shades \xB0\xB1\xB2\xDB\r\n");
  cprintf("Single \xDA\xC4\xC2\xC4\xBF \xC3\xC5\xB4 \xC0\xC1\xD9\r\n");
  for (int i = 1; i <= 2; ++i) cprintf("\r\nline %d", i);
  window(1, 1, 80, 25);
  textattr(0x0E);
  gotoxy(1, 20);
  StdPrintf("Standard output: 100%% \xB1 0.5\xF8\n");
}

}  // namespace pc::demo
