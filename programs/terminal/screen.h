// TTYLINK's screen: row 1 the title bar, rows 2 to 23 the blue terminal area (the
// console's window while the terminal runs), rows 24 and 25 the hot-key lines, whose
// key names stand in red between '@' marks.
#pragma once

#include <string>

constexpr int kTerminalTop = 2;
constexpr int kTerminalBottom = 23;
constexpr const char* kProgramTitle = "Kelvane Terminal Emulator (Ver 4.1)";

// The text mode, the title bar, the blue terminal area and the two hot-key lines; ends
// with white on blue and rows 2 to 23 as the console's window.
void SetupScreen();

// Writes a hot-key line at column `x` of screen row `y` in black on light grey; each
// '@' is not written and switches the colour to red and back. The line is cut at the
// screen's right edge and written cell by cell into the screen, so that a line that
// reaches the bottom-right corner does not scroll the screen. The console's window,
// cursor and colours stay as they were.
void PrintCommand(int x, int y, const std::string& line);

// Row 25 as it stands with the log `log_name` open, or with none when it is empty:
// "Log File (NAME)", padded with blanks to the width of the screen.
void ShowLogStatus(const std::string& log_name);

// The RS485 address in yellow on black at the right of row 24, " %2d ".
void ShowDeviceAddress(int address);

// Notes the console's window and cursor, and puts them back with white on blue: the
// frame every pop-up and every write outside the terminal area runs in.
class ConsoleKeeper {
 public:
  ConsoleKeeper();
  ~ConsoleKeeper();
  ConsoleKeeper(const ConsoleKeeper&) = delete;
  ConsoleKeeper& operator=(const ConsoleKeeper&) = delete;

 private:
  int left_, top_, right_, bottom_, x_, y_;
};
