#include "util/keywait.h"

#include <cstdio>

#include "platform/keyboard.h"
#include "platform/std_input.h"

namespace {

// The console's cursor, 1-based, as the terminal takes it.
// TODO(console): go through the platform console once it has cursor placement.
void PlaceConsoleCursor(int column, int row) { std::printf("\x1b[%d;%dH", row, column); }

}  // namespace

void WaitForKey(char Key) {
  if (Key == 0) return;
  const auto want = static_cast<unsigned char>(Key);
  while ((pc::ReadKey() & 0xFF) != want) {
  }
}

void WaitForUserToProceed() {
  PlaceConsoleCursor(50, 25);
  std::fputs("<Press ENTER to proceed>", stdout);
  std::fflush(stdout);
  pc::DiscardStandardInput();
  WaitForKey(13);
}
