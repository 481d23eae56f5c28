// Console text on the graphics screen: what the DOS console writes (through the BIOS
// teletype) while the graphics mode is open. The screen is a grid of 80 x 30 cells of
// 8 x 16 pixels; each character is drawn opaque, in the foreground colour on the
// background colour, straight into the screen (the graphics viewport does not apply).
// The console owner sends its output here while GraphicsTextActive() is true.
#pragma once

#include <string>

namespace pc {

constexpr int kGraphicsTextColumns = 80;
constexpr int kGraphicsTextRows = 30;

// True while the graphics mode is open.
bool GraphicsTextActive();

// One character as the BIOS teletype writes it: carriage return to column 1, line feed
// one row down (only down: a C text stream sends "\r\n" for "\n"), backspace one column
// left (not past column 1), bell a short tone; any other byte is drawn as its PC
// character and the cursor moves on, to the next row after column 80. A line feed or a
// wrap below the last row scrolls the screen up by one row. Ignored when graphics is
// not open.
void GraphicsTextPutChar(char c);
// Writes each byte with GraphicsTextPutChar, "\n" as carriage return and line feed.
void GraphicsTextWrite(const char* text);

// Cursor in cells, counted from 1; a position outside the grid is ignored.
void GraphicsTextGotoXY(int column, int row);
int GraphicsTextWhereX();
int GraphicsTextWhereY();
// Colours 0-15 of what is written next (initially 7 on 0).
void GraphicsTextSetColors(int foreground, int background);

// For tests: row `row` (1 to 30) of the text cells read back from the screen, 80
// characters: each cell is the character whose glyph its pixels show in two colours,
// printable ASCII preferred (a cell of one colour reads as a blank), '?' when no glyph
// fits (graphics drawn over it). Empty when graphics is not open or the row is outside.
std::string GraphicsTextRow(int row);

}  // namespace pc
