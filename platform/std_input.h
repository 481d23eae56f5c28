// Standard input as a DOS program's C library sees it, apart from the BIOS keyboard
// queue (platform/keyboard.h).
//
// When the keyboard reads the terminal (raw mode), standard input is the console as DOS
// gives it: a line is typed with echo, Backspace edits it, Enter ends it (echoed as a
// line end), and its characters then come one by one, the line end as '\n'. The keys of
// the line are taken from the BIOS keyboard queue. Otherwise standard input is the
// process's own (a file, a pipe, a terminal left in its normal mode).
#pragma once

namespace pc {

// Discards what standard input holds buffered, as fflush(stdin) does on DOS. Keys still
// waiting in the BIOS keyboard queue are not touched.
void DiscardStandardInput();

// Reads one character from standard input, as getchar(): 0 to 255, or -1 at its end.
int ReadStandardInputChar();

}  // namespace pc
