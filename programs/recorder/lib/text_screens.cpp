/*
 * Builds the program's window descriptions and holds the steps its pop-ups share. The window
 * functions only fill a TextWindowType through LogfetchWindow; nothing appears until the caller
 * opens it. A pop-up first creates a ConsoleStateGuard, then calls OpenPopUp, and closes its
 * window before the guard ends.
 */
#include "programs/recorder/lib/text_screens.h"

#include "platform/console.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

using namespace pc;

// Members not set here stay zero. The sizes include the frame: Ysize 17 leaves 15 text rows.
TextWindowType LogfetchWindow(int x, int y, int xsize, int ysize, bool shadow, const char* title, int text,
                              int text_bg, int active, int active_bg, int border, int border_bg) {
  TextWindowType w{};
  w.X = static_cast<std::int16_t>(x);
  w.Y = static_cast<std::int16_t>(y);
  w.Xsize = static_cast<std::int16_t>(xsize);
  w.Ysize = static_cast<std::int16_t>(ysize);
  w.Border = 1;
  w.Shadow = shadow ? 1 : 0;
  w.TitleColor = WHITE;
  w.TitleBackgroundColor = static_cast<std::int16_t>(border_bg);  // titles sit on the frame's background
  w.TextColor = static_cast<std::int16_t>(text);
  w.TextBackgroundColor = static_cast<std::int16_t>(text_bg);
  w.ActiveTextColor = static_cast<std::int16_t>(active);
  w.ActiveBackgroundColor = static_cast<std::int16_t>(active_bg);
  w.BorderTextColor = static_cast<std::int16_t>(border);
  w.BorderBackgroundColor = static_cast<std::int16_t>(border_bg);
  w.ShadowColor = BLACK;
  w.Title = title;
  return w;
}

TextWindowType MainScreenWindow() {
  return LogfetchWindow(1, 1, 80, 24, false, "Kelvane Data Recorder Utility (Ver 4.0)", WHITE, BLUE, YELLOW,
                        LIGHTGRAY, BLUE, BLUE);
}

// Takes screen rows 5 to 21, between the menu's header on rows 2 to 4 and its help lines on rows
// 22 and 23. Moving or resizing it means moving those too.
TextWindowType ListWindow() {
  return LogfetchWindow(1, 5, 80, 17, false,
                        "Deployment          Date/Time                           Total # of bytes", YELLOW, BLACK,
                        BLACK, LIGHTGRAY, WHITE, BLUE);
}

// Three rows high, so one line is left inside the frame for the input.
TextWindowType DestinationWindow() {
  return LogfetchWindow(20, 10, 55, 3, true, "Enter Destination Path", WHITE, BLACK, YELLOW, LIGHTGRAY, CYAN, BLUE);
}

TextWindowType QuestionWindow() {
  return LogfetchWindow(20, 9, 55, 8, true, "", WHITE, BLACK, YELLOW, LIGHTGRAY, CYAN, BLUE);
}

// Four lines fit inside; ShowBadPathMsg uses all of them when the path is short.
TextWindowType ErrorWindow() {
  return LogfetchWindow(20, 10, 30, 6, true, "ERROR", WHITE, BLACK, YELLOW, LIGHTGRAY, CYAN, BLUE);
}

TextWindowType RetrievalWindow() {
  return LogfetchWindow(20, 8, 55, 12, true, "", WHITE, BLACK, YELLOW, LIGHTGRAY, CYAN, BLUE);
}

TextWindowType FormatWindow() {
  return LogfetchWindow(10, 10, 65, 6, true, "FORMAT", WHITE, BLACK, WHITE, LIGHTGRAY, CYAN, BLUE);
}

TextWindowType TerminalWindowFrame() {
  return LogfetchWindow(2, 5, 78, 18, true, "TERMINAL", WHITE, BLACK, YELLOW, LIGHTGRAY, CYAN, BLUE);
}

// The window is taken by reference because the caller later passes the same object to
// CloseTextWindow.
void OpenPopUp(TextWindowType& w) {
  OpenTextWindow(&w, 1);
  ClearTextWindow(&w);
  SetWindow(&w);
  textcolor(w.TextColor);
  textbackground(w.TextBackgroundColor);
}

// The cursor position noted here is relative to the window noted with it.
ConsoleStateGuard::ConsoleStateGuard() {
  TextInfo t{};
  gettextinfo(&t);
  left_ = t.winleft;
  top_ = t.wintop;
  right_ = t.winright;
  bottom_ = t.winbottom;
  x_ = t.curx;
  y_ = t.cury;
  attribute_ = t.attribute;
}

ConsoleStateGuard::~ConsoleStateGuard() {
  // The window comes first: setting it moves the cursor home, and the saved position counts from
  // its corner.
  window(left_, top_, right_, bottom_);
  gotoxy(x_, y_);
  textattr(attribute_);
}

void Beep() {
  sound(1000);
  delay(200);
  // The tone would go on without this call; the delay blocks the program while it sounds.
  nosound();
}

// The mask keeps the low byte: 0x1559 becomes 0x59, 'Y'.
int ReadOneKey() { return ReadKey() & 0xFF; }
