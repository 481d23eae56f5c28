// The one-line editor of the text-mode windows: a field on one row of the console's
// window (platform/console.h), usually the inside of a TextWindowType (text_window.h),
// read with the suite's key reader (GetKey).
#pragma once

#include <cstdint>

// The input field's state: cursor column (from 1), the field's row, its cursor columns.
struct TextWindowInputControlType {
  std::int16_t x, y, nx;
};
extern TextWindowInputControlType Twic;

// The field operations work on row Twic.y of the console's window; `buf` holds the
// field's Twic.nx - 1 characters and its terminator.
// Cursor to column x, clamped to 1..Twic.nx.
void wgotox(std::int16_t x);
// The characters from the cursor to the field's last move one left; the last becomes a
// blank (with the cursor behind the last character, the last character is blanked).
void DelCharText(char* buf);
// One column left, then DelCharText; nothing at column 1.
void DelBackCharText(char* buf);
// With `insert` the characters from the cursor on move one right (the last is lost);
// `c` goes to the cursor's column and the cursor moves on. With the cursor behind the
// field's last character nothing changes: the terminator is never written over.
void AddCharText(char* buf, char c, std::int16_t insert);
// Edits a field of x2 - x1 cursor columns on row y (x2 - x1 - 1 characters; `buf`
// must hold x2 - x1 + 1): starts blank, in overwrite mode; Backspace, Del, Ins, Home,
// End (behind the field's last character), Left, Right; letters, digits, other
// printable characters and blanks are typed; other keys are ignored. The text is shown
// as it stands after every key. Esc: buf empty, 1. Enter: every blank removed, 0.
std::int16_t GetInputString(std::int16_t x1, std::int16_t x2, std::int16_t y, char* buf);
