// PRBDIAG, the probe diagnostic program: shows, until Esc, the amplitude profiles of
// the three receive beams of the probe on one card, with each beam's noise level, peak
// level and peak position, and can write every profile to a text file.
//
//   PRBDIAG <probe> [<output file>]     probe: the card slot 0 to 7
//
// Exit status: 0 after Esc or the help screen; 1 after an error (bad probe number,
// output file that cannot be created or written, failed card test, failed amplitude
// run).
#pragma once

#include <cstdint>

// What a key does in the loop (its ASCII byte; extended keys do nothing).
//
//   Space   pause until a key is waiting; that key is handled at the next pass
//   s S     5-cm probe     l L  10-cm probe     o O  ocean probe (when not selected)
//   z Z     zoom on or off
//   Esc     the loop ends after the current pass
enum class DiagKey { kNone, kPause, kProbeKind, kZoom, kExit };
DiagKey DiagKeyOf(int c);

// The whole program; returns its exit status. Starts and closes graphics itself; a
// graphics start that fails ends the process with 1 (Initialize_Graphics).
int RunPrbdiag(int argc, char** argv);
