// Framed windows of character cells on the 80 x 25 text screen, for the programs that
// work on it (LOGFETCH, TTYLINK): a frame of box-drawing characters with a title in its
// top edge and an optional shadow, over screen text that the window saves and puts back
// when it closes; its inside can be made the console's window (platform/console.h), so
// that console output, scrolling and line insertion stay within it; a one-line editor
// reads a text field there. Everything goes through the platform console.
//
// A pop-up runs: note the console's window, cursor and colours; fill a TextWindowType;
// OpenTextWindow(&w, 1); ClearTextWindow; SetWindow; write and read fields;
// CloseTextWindow; restore the console's window, cursor and colours.
#pragma once

#include <cstdint>
#include <memory>

// One window, filled by the caller except where said. Colours are the 16 text-mode
// colour numbers; backgrounds 0 to 7. LOGFETCH draws its titles on the frame's
// background: its windows give TitleBackgroundColor the value of BorderBackgroundColor.
struct TextWindowType {
  std::int16_t X, Y;           // top-left corner on the screen, from 1
  std::int16_t Xsize, Ysize;   // width and height in cells, frame included
  std::int16_t Border;         // 0 single-line frame, 1 double-line frame, -1 none
  std::int16_t Shadow;         // not 0: a shadow one cell wide to the right and below
  std::int16_t TitleColor, TitleBackgroundColor;
  std::int16_t TextColor, TextBackgroundColor;      // the inside
  std::int16_t ActiveTextColor, ActiveBackgroundColor;  // for callers' highlights
  std::int16_t BorderTextColor, BorderBackgroundColor;
  std::int16_t ShadowColor;
  const char* Title;
  // The screen text under the window (two bytes a cell), set by OpenTextWindow; null
  // when nothing was saved. CloseTextWindow gives it back and leaves it null.
  std::unique_ptr<std::uint8_t[]> SavedText;
  std::int16_t nx, ny;         // inner width and height, set by OpenTextWindow
};

// The frame characters (code page 437), row 0 single, row 1 double, each: horizontal,
// vertical, top-left, top-right, bottom-right, bottom-left, left tee, right tee, top
// tee, bottom tee, cross. Windows use the first six.
extern const unsigned char BorderTypeChars[2][11];
// The shadow's character, the full block.
constexpr unsigned char kShadowChar = 0xDB;


// Makes the whole screen the console's window; with `save` not 0 saves the screen text
// under the window (its shadow included; the part of it on the screen), and opens all
// the same when there is no memory for it; draws the frame unless Border is -1; clears
// the inside; sets nx and ny.
void OpenTextWindow(TextWindowType* w, std::int16_t save);
// Puts the saved text back and gives the memory back. Nothing when nothing is saved:
// a window closed twice restores once.
void CloseTextWindow(TextWindowType* w);
// The frame in the border colours, the title " %s " in the title colours centred in the
// top edge, the shadow in the shadow colour; nothing for a Border other than 0 or 1.
// Positions are taken in the console's current window; cells off the screen are left
// out, and nothing scrolls.
void DrawTextWindow(TextWindowType* w);
// Blanks the inside in the text colours.
void ClearTextWindow(TextWindowType* w);
// Makes the inside the console's window.
void SetWindow(TextWindowType* w);
// Scrolls the console's window up one line: a line end written at column 1 of row
// Ysize - 2 (its last row when the inside is the window).
void ScrollUp(TextWindowType* w);
// Inserts a blank line at row 1 of the console's window; its last line is lost.
void ScrollDown();
// Writes at most Xsize - x - 1 characters of `s` at column x + 1, row y + 1 of the
// console's window, in `color` on `background`.
void PrintTextWindow(TextWindowType* w, std::int16_t x, std::int16_t y, std::int16_t color,
                     std::int16_t background, const char* s);
// Writes n blanks (none when n <= 0).
void PrintSpace(std::int16_t n);
