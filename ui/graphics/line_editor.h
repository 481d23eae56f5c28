// The line editor of the pop-up windows: a one-row input field of the bound window's
// text grid (Twin, ui/graphics/window_text.h), whose text lives in the caller's buffer
// of nx characters and a NUL, padded with blanks. GetUserString shows the previous
// contents inverted as a default: the first printable key replaces it, an editing key
// (Backspace, Del, Home, End, Left, Right) accepts it, Enter takes it as shown.
#pragma once

#include <cstdint>

// Narrows Twin to the field of n cells that starts at cell (x, y) of the bound window,
// in the normal input colours, blanks it and leaves the cursor on column x of the field
// (every caller passes x = 1: the whole field blank, the cursor on its first cell).
void SetWindowTextInput(std::int16_t x, std::int16_t y, std::int16_t n);
// Input colours: PWUserTextColor on PWUserTextBackground, or the other way round.
void SetNormalInputText();
void SetReverseInputText();

// Field operations at the input cursor (column Twin.x); each redraws the field. A field
// of no cells is left alone.
// Puts c at the cursor, in insert mode (insert not 0) shifting the rest right (the last
// cell's character is lost); the cursor moves on, and stays on the last cell.
void AddChar(char* buf, char c, std::int16_t insert);
// Writes s into the field from column 1 (at most nx characters, no terminator added);
// the cursor ends behind it, or on the last cell.
void SetString(char* buf, const char* s);
// Deletes the character at the cursor, a blank coming in at the end.
void DelChar(char* buf);
// Deletes the character left of the cursor; nothing at column 1.
void DelBackChar(char* buf);
// Makes the field nx blanks; cursor to column 1.
void EraseInput(char* buf);
// The column behind the last non-blank of the first n characters; 1 when all are blank.
std::int16_t EndOfText(const char* buf, std::int16_t n);

// Edits the field. `buf` holds the previous contents on entry (its first 99 characters
// count, trailing blanks cut) and must hold nx + 1 characters. Enter: 0, buf the field's
// nx characters with their blanks. Esc: 1, buf empty.
std::int16_t GetUserString(char* buf);
