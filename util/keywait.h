// Waiting for the user: for one key on the BIOS keyboard, or for Enter after a prompt.
#pragma once

// Reads keys (waiting for each) until one whose character byte equals Key; the others
// are taken and dropped. Key 0 returns at once.
void WaitForKey(char Key);

// Puts the console cursor at column 50 of row 25, prints "<Press ENTER to proceed>",
// discards what standard input holds buffered (keys waiting in the BIOS keyboard queue
// stay) and waits for the Enter key (code 13, so Ctrl+M too). Ctrl+C there ends the
// program with pc::kBreakExitStatus, as the DOS console's break check does.
void WaitForUserToProceed();
