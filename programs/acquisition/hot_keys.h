// The hot keys of the acquisition screen. The acquisition loop hands every waiting key
// to ExecuteHotKey. With no window open a key acts at once or opens a choice window;
// the window stays open while the run goes on, and each further key goes to it until
// Enter (apply the choice) or Esc (change nothing) closes it.
//
// CurrentState (run_state.h): 0 no window; 1 display probe, 2 analog channel, 3 time
// span, 4 trace velocity, 5 velocity scale, 6 display filter, 7 stop question.
//
//   state 0 --Ctrl-Q (burst pause)----------> 0  next burst, events + 10
//   state 0 --Space-------------------------> 0  display pause on / off
//   state 0 --F7 (recording, no burst pause)-> 0  event mark
//   state 0 --F9----------------------------> 0  both charts restart
//   state 0 --Ctrl-F1 / Ctrl-F2-------------> 0  palette entry 1 down / up (wraps 0..255)
//   state 0 --F1..F6 / Alt-F10--------------> 1..6 / 7  window opened at its setting
//   state n --Left / Right------------------> n  choice moves, wrapping
//   state n --Enter-------------------------> 0  window closed, choice applied
//   state n --Esc---------------------------> 0  window closed
//   any other key: no change
#pragma once

#include <cstdint>

#include "ui/graphics/popup_window.h"

// The one pop-up window of every choice.
extern PopUpWindowType HotKeyWindow;
// The choice indexes of the windows.
extern std::int16_t DPIVal, DAIVal, TSIVal, TRIVal, VSIVal, DFIVal, NoYesIVal;

// Reads one key (GetKey) after setting the whole screen as viewport and acts on it.
void ExecuteHotKey();
