// TRIMOUT, the analog-output calibration: tests the cards in slots 0 to 6, lists every
// slot as ready or failed, then drives the four output DACs of every card that passed
// to the low (1), middle (2048) or high (4095) level that the keys L, M and H choose,
// until Esc. No arguments, no files; text on the console.
#pragma once

// The whole program; returns its exit status, 0.
int RunTrimout();
