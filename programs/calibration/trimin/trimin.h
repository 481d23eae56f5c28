// TRIMIN, the analog-input calibration: shows, until Esc, the averaged converter counts
// of the eight channels of the DAS08 board at port 0x320 (anlg_scan.h), refreshed about
// twice a second. No arguments, no files; text on the console.
#pragma once

// The whole program; returns its exit status, 0. The screen stays as it is.
int RunTrimin();
