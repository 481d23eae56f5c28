// console_demo: shows the console on the terminal as the text-mode programs use it.
// Writes one line in line, draws the full screen, waits at "<Press ENTER to proceed>"
// (Ctrl+C ends it with status 130) and exits 0, the screen left visible.
#include "platform/console.h"
#include "platform/tests/demo/console_demo_screen.h"

int main() {
  pc::StdPrintf("%s", pc::demo::kStreamLine);
  pc::StdFlush();
  pc::demo::DrawScreen();
  pc::gotoxy(50, 25);
  pc::StdPrintf("<Press ENTER to proceed>");
  while (pc::getch() != 13) {
  }
  return 0;
}
