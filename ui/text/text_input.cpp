/*
 * Edits one row of text directly in the caller's buffer. GetInputString sets up the shared state
 * Twic and blanks the buffer, then loops: one key from GetKey, one change to buffer or cursor, one
 * redraw of the field. The editing functions find their place through Twic alone, so its x and nx
 * must fit the buffer they are given.
 */
#include "ui/text/text_input.h"

#include "platform/console.h"
#include "ui/graphics/key_input.h"

TextWindowInputControlType Twic{1, 1, 1};

namespace {

// The field's characters are buf[0] .. buf[Twic.nx - 2]; buf[Twic.nx - 1] ends it.
int LastIndex() { return Twic.nx - 2; }

// Writing the text moves the console's cursor, so wgotox puts it back at the editing column last.
void ShowField(const char* buf) {
  pc::gotoxy(1, Twic.y);
  pc::cputs(buf);  // as it stands: a '%' is a '%'
  wgotox(Twic.x);
}

}  // namespace

void wgotox(std::int16_t x) {
  if (x > Twic.nx) x = Twic.nx;
  if (x < 1) x = 1;
  Twic.x = x;
  pc::gotoxy(x, Twic.y);
}

void DelCharText(char* buf) {
  const int last = LastIndex();
  if (last < 0) return;
  for (int i = Twic.x - 1; i < last; ++i) buf[i] = buf[i + 1];
  buf[last] = ' ';
}

void DelBackCharText(char* buf) {
  if (Twic.x <= 1) return;
  wgotox(static_cast<std::int16_t>(Twic.x - 1));
  DelCharText(buf);
}

void AddCharText(char* buf, char c, std::int16_t insert) {
  const int at = Twic.x - 1;
  // With nx 10 the characters are buf[0] to buf[8]; at cursor column 10, `at` is 9, the
  // terminator's index.
  if (at > LastIndex()) return;  // behind the last character: the terminator stays
  // Runs from the end down, so that each character is copied before its place is overwritten.
  if (insert != 0)
    for (int i = LastIndex(); i > at; --i) buf[i] = buf[i - 1];
  buf[at] = c;
  wgotox(static_cast<std::int16_t>(Twic.x + 1));
}

std::int16_t GetInputString(std::int16_t x1, std::int16_t x2, std::int16_t y, char* buf) {
  // At the least width of 1, LastIndex() is -1: the field has no characters and buf[0] is the
  // terminator.
  Twic.nx = static_cast<std::int16_t>(x2 - x1 < 1 ? 1 : x2 - x1);
  Twic.y = y;
  for (int i = 0; i <= LastIndex(); ++i) buf[i] = ' ';
  buf[Twic.nx - 1] = '\0';
  Twic.x = 1;
  ShowField(buf);
  bool insert = false;
  for (;;) {
    char c = 0;
    switch (const std::int16_t key = GetKey(&c)) {
      case kKeyEsc: buf[0] = '\0'; return 1;
      case kKeyEnter: RemoveSpaces(buf); return 0;
      case kKeyBackspace: DelBackCharText(buf); break;
      case kKeyDel: DelCharText(buf); break;
      case kKeyIns: insert = !insert; break;
      case kKeyHome: wgotox(1); break;
      case kKeyEnd: wgotox(Twic.nx); break;
      case kKeyLeft: wgotox(static_cast<std::int16_t>(Twic.x - 1)); break;
      case kKeyRight: wgotox(static_cast<std::int16_t>(Twic.x + 1)); break;
      case kKeyLetter: case kKeyDigit: case kKeyPrintable: case kKeyBlank:
        AddCharText(buf, c, insert ? 1 : 0);
        break;
      default: (void)key; break;
    }
    ShowField(buf);
  }
}
