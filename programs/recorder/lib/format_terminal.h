// The recorder's format, after the user has typed YES, and the terminal window on the
// instrument's serial line.
#pragma once

// The format question; 1 when the answer, blanks removed, is YES in any case.
int AskIfWantToFormat();
// Formats the recorder: 0 when it reported done; -1 when not confirmed, a command
// failed, or the user left the wait with Esc (the instrument may still be formatting).
int FormatDisk();
// Every key to the instrument (Ctrl-B after a break of 250 ms) and what comes back on
// the screen, until Esc has been sent; returns 0.
int TerminalWindow();
