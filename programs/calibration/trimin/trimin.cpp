/*
 * Draws a fixed table of channels once, then loops over a full scan of the board and an in-place
 * rewrite of the counts. The drawing step records the cursor column and first row, which the loop
 * reuses for its output.
 */
#include "programs/calibration/trimin/trimin.h"

#include "platform/console.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "programs/calibration/trimin/anlg_scan.h"

namespace {
constexpr int kEsc = 27;
}

int RunTrimin() {
  pc::textcolor(pc::LIGHTGRAY);
  pc::textbackground(pc::BLUE);
  pc::clrscr();
  pc::delay(0);

  pc::StdPrintf(
      "                          Program: TRIMIN (ver 2.4)\n\n  This program permits to calibrate "
      "and verify the operation of the ");
  pc::StdPrintf("\n  optional Analog sampling module for the Jex. ");
  pc::StdPrintf("\n\n  To perform a calibration follow the directions in section 4, page 7,   ");
  pc::StdPrintf("\n  of the CIO-DAS08 User's Manual. ");
  pc::StdPrintf("\n\n");
  // Pushes the buffered text out before cprintf writes to the console, so the table lands below
  // the introduction.
  pc::StdFlush();

  pc::textcolor(pc::WHITE);
  pc::cprintf("\nChannel #       A/D Count   ");
  pc::cprintf("\n\r----------------------------");
  int value_x = 1;
  for (int c = 0; c < kAnlgChannels; ++c) {
    pc::textbackground(pc::BLUE);
    pc::cprintf("\n\r    %1d           ", c);
    value_x = pc::wherex();
    pc::textbackground(pc::BLACK);
    pc::cprintf("         ");
  }
  // The cursor is still on channel 7's row here, so 7 rows up is channel 0.
  const int first_row = pc::wherey() - 7;
  pc::textbackground(pc::BLUE);
  pc::cprintf("\n\r----------------------------");
  pc::gotoxy(33, 24);
  pc::cprintf("<Press ESC to exit>");
  pc::textcolor(pc::YELLOW);
  pc::textbackground(pc::BLACK);

  std::int16_t counts[kAnlgChannels];
  for (int key = 0; key != kEsc;) {
    ReadAnlgSample(counts);
    for (int c = 0; c < kAnlgChannels; ++c) {
      pc::gotoxy(value_x, first_row + c);
      // The fixed width of 7 blanks out digits left by a longer earlier count.
      pc::cprintf("%7d", counts[c]);
    }
    // Polled once after each scan, so Esc takes effect only when the current scan has been shown.
    if (pc::KeyWaiting()) key = pc::ReadKey() & 0xFF;
  }
  return 0;
}
