#include "util/keywait.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/std_input.h"

void WaitForKey(char Key) {
  if (Key == 0) return;
  const auto want = static_cast<unsigned char>(Key);
  while ((pc::ReadKey() & 0xFF) != want) {
  }
}

void WaitForUserToProceed() {
  pc::gotoxy(50, 25);
  pc::StdPrintf("<Press ENTER to proceed>");
  pc::StdFlush();
  pc::DiscardStandardInput();
  // The keys are read as the DOS console reads them, so Ctrl+C ends the program here
  // (pc::ConsoleBreak); an extended key comes as 0 and its scan code.
  for (int c; (c = pc::getch()) != 13;)
    if (c == 0) (void)pc::getch();
}
