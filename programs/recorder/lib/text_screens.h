// LOGFETCH's windows on the text screen and the small pieces its pop-ups share: every
// window's place, size and colours (the title drawn on the frame's background), the
// console state a pop-up puts back, the beep.
#pragma once

#include "ui/text/text_window.h"

// A window of this program: its title on the border's background, a black shadow.
TextWindowType LogfetchWindow(int x, int y, int xsize, int ysize, bool shadow, const char* title, int text,
                              int text_bg, int active, int active_bg, int border, int border_bg);

// The windows, as the menu and its pop-ups open them.
TextWindowType MainScreenWindow();
TextWindowType ListWindow();
TextWindowType DestinationWindow();
TextWindowType QuestionWindow();  // the format and the overwrite questions
TextWindowType ErrorWindow();
TextWindowType RetrievalWindow();
TextWindowType FormatWindow();
TextWindowType TerminalWindowFrame();

// Opens a pop-up window over saved screen text, cleared, with its inside as the
// console's window and its text colours as the console's.
void OpenPopUp(TextWindowType& w);

// Notes the console's window, cursor and colours and puts them back when it ends.
class ConsoleStateGuard {
 public:
  ConsoleStateGuard();
  ~ConsoleStateGuard();
  ConsoleStateGuard(const ConsoleStateGuard&) = delete;
  ConsoleStateGuard& operator=(const ConsoleStateGuard&) = delete;

 private:
  int left_, top_, right_, bottom_, x_, y_, attribute_;
};

// A tone of 1000 Hz for 200 ms on the PC speaker.
void Beep();
// Waits for one key, read without echo; returns its character byte (0 for a key
// without one).
int ReadOneKey();
