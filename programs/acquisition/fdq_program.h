// FDQ, the acquisition program: start-up, then operating cycles until the program ends.
//
//   start-up     options; the analog-input board (always); with option o the output
//                serial port
//   cycle        InitJexDas; the setup cycle (setup menu unless option g, probe
//                adjustment display, back to the menu on Esc); the run set up, the cards
//                programmed, "Press ENTER" unless option g, the DSPs started, the data
//                file created when recording; the acquisition loop until Stop; the run
//                closed (file flushed, both setups saved, graphics closed)
//   next         with option e: board and port closed, cards reset, exit 0; with
//                option u: board and port closed, exit 0 (cards left running);
//                otherwise the next cycle
//
// Three ends: the normal one above; EXIT in the setup menu (board, port and file
// closed, graphics closed, text screen cleared, exit 0); the error exit of any failing
// step (board, port and file closed, the error text shown, Enter awaited, graphics
// closed, exit 1). The error exit leaves the cards running as they are.
//
// The analog board and the serial port are registered as cleanups (platform/process.h)
// while they are open, so that a way out through pc::Exit (graphics that cannot start,
// a key script that runs out) still puts their interrupt vectors and masks back.
#pragma once

// The program: returns its exit status (0 normal ends, 1 the error exit).
int FdqMain(int argc, char** argv);
