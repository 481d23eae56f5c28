// The character-cell console: what DOS's console library and BIOS teletype gave a
// program, on an 80 x 25 screen of cells (a PC character and an attribute each).
//
// Two ways of writing, as on DOS:
// - console output (cputs, cprintf, putch) goes into the current text window, in the
//   current colours, wraps at the window's right edge and scrolls inside the window;
// - the standard output stream (StdPrintf, StdPuts, StdPutChar, StdWrite) is the
//   teletype: it writes at the cursor onto the whole screen, ignores the window, treats
//   CR, LF, backspace, tab and bell as DOS does, and scrolls the whole screen.
//
// Where it shows:
// - while the graphics mode is open (FDQ, PRBDIAG), on the graphics screen's text cells
//   (platform/graphics/text_console.h);
// - on the terminal when standard output is one; a program that only uses the standard
//   output stream streams in line, as a Linux command does (PC characters translated to
//   UTF-8); the first screen call (clearing, a window, positioning, a colour, a cell
//   rectangle, console output) makes the full 80 x 25 screen take over the terminal,
//   and at exit the final screen stays visible with the shell's prompt on a fresh line;
// - when standard output is a pipe or a file, standard-output bytes pass unchanged and
//   no escape sequence is ever written; screen calls then only change the cell grid;
// - headless (PCSIM_CONSOLE=headless with standard output on a terminal, and in tests
//   under a MachineScope): nothing is drawn on the terminal, only the cell grid changes,
//   which ConsoleScreenText dumps and the key script's screenshot token writes. Standard
//   output that is not a terminal still gets its bytes.
//
// Coordinates are 1-based. Window coordinates passed to `window` are screen
// coordinates; gotoxy, wherex and wherey are relative to the current window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

constexpr int kConsoleColumns = 80;
constexpr int kConsoleRows = 25;

// Text-mode colours (0-15; backgrounds 0-7, bit 7 of an attribute is blink).
enum TextColor : int {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
constexpr int BLINK = 128;

// The console's state as a program can read it back.
struct TextInfo {
  int winleft, wintop, winright, winbottom;  // screen coordinates of the window
  int attribute;                              // current attribute
  int normattr;                               // attribute at start-up (LIGHTGRAY on BLACK)
  int screenwidth, screenheight;              // 80, 25
  int curx, cury;                             // cursor, relative to the window
};

// --- screen calls: each one makes the full screen take over a terminal
// Text modes. Every one gives the 80 x 25 screen here (BW40 and C40 included).
enum TextMode : int { LASTMODE = -1, BW40 = 0, C40 = 1, BW80 = 2, C80 = 3, MONO = 7 };
// Sets the text mode, as the BIOS mode set does: every cell a blank in the normal
// attribute, the whole screen the window, the normal attribute, the cursor at (1, 1).
void textmode(int mode);
// Makes the rectangle the current window; an invalid rectangle is ignored. The
// cursor goes to the window's (1, 1).
void window(int left, int top, int right, int bottom);
// Clears the window in the current background colour; cursor to (1, 1).
void clrscr();
// Clears from the cursor to the window's right edge; the cursor stays.
void clreol();
// Moves the cursor within the window; a position outside it is ignored.
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int color);       // foreground 0-15, plus BLINK
void textbackground(int color);  // background 0-7
void textattr(int attribute);
void normvideo();                // the start-up attribute
void gettextinfo(TextInfo* info);
// Inserts a blank line at the cursor's row of the window (the window's last line is
// lost) / deletes the cursor's row (a blank line comes in at the bottom).
void insline();
void delline();
// Copies a rectangle of screen cells (screen coordinates) to / from `buffer`, two
// bytes a cell (character, attribute), row by row. False, with nothing copied, when
// the rectangle is not inside the screen.
bool gettext(int left, int top, int right, int bottom, void* buffer);
bool puttext(int left, int top, int right, int bottom, const void* buffer);
// Cursor shape: 0 none, 1 solid block, 2 normal underscore.
void setcursortype(int type);

// --- console output, into the window
int putch(int c);                   // returns c
int cputs(const char* text);        // returns the last character written
// Formats as printf, at most 4096 characters (the rest is cut), into the window.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- the standard output stream (teletype, whole screen)
int StdPutChar(int c);
int StdPuts(const char* text);      // writes text and a line end, as puts
void StdWrite(const char* bytes, std::size_t n);
// Formats as printf, unbounded (built in a growing buffer), then StdWrite.
int StdPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends what is buffered for the terminal or the pipe now.
void StdFlush();

// --- keys, as the console library reads them (BIOS keyboard, no echo)
// A waiting key? (a service point, as KeyWaiting).
bool kbhit();
// Takes one key without echo: its character, or 0 for an extended key, whose scan
// code the next call returns. Ctrl+C is DOS's break (ConsoleBreak below).
int getch();

// --- for tests and the headless screen
// One cell of the screen (column, row from 1); {0, 0} outside.
struct ConsoleCell {
  std::uint8_t ch;
  std::uint8_t attr;
};
ConsoleCell ConsoleCellAt(int x, int y);
// The 25 rows as UTF-8 text (PC characters mapped to Unicode), trailing blanks kept,
// each row ended by '\n'.
std::string ConsoleScreenText();
// The rows of attributes, two hex digits a cell, each row ended by '\n'.
std::string ConsoleScreenAttributes();
// The screenshot of the text screen (what the key script's shot token writes when no
// graphics is open): ConsoleScreenText, an empty line, ConsoleScreenAttributes. False
// when the file cannot be written.
bool WriteConsoleScreenshot(const std::string& path);
// True once a screen call has made the full screen take over (see above).
bool ConsoleFullScreen();

// Where the console shows. kTerminal: the terminal on the file descriptor (in line, then
// the full screen); kStream: standard-output bytes unchanged to the descriptor, no
// escape sequence ever; kHeadless: nothing is written, only the cell grid changes.
enum class ConsoleOutput { kHeadless, kStream, kTerminal };
// For tests and hosts: gives the current machine a fresh console (blank screen, whole
// window, normal attribute) that shows on `fd` as `output` says.
void UseConsoleOutput(ConsoleOutput output, int fd);

// DOS's break check: Ctrl+C read through the DOS console (the standard input, getch, the
// plain "press Enter" prompts) shows "^C", ends the program through pc::Exit with
// kBreakExitStatus (platform/process.h). The BIOS keyboard (pc::ReadKey) delivers Ctrl+C
// as a key, so programs that give Ctrl keys a meaning keep them.
[[noreturn]] void ConsoleBreak();

}  // namespace pc
