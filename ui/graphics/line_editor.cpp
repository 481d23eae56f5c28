#include "ui/graphics/line_editor.h"

#include <cstring>
#include <string>

#include "ui/graphics/key_input.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/window_text.h"

namespace {

// The previous contents GetUserString keeps, terminator included.
constexpr std::size_t kDefaultCopy = 100;

std::int16_t Column() { return Twin.x; }
void GoToColumn(int x) { Wgotoxy(static_cast<std::int16_t>(x), 1); }

// Cursor to column 1, the field's characters written over it.
void Redraw(const char* buf) {
  GoToColumn(1);
  Wsprintf(std::string(buf, strnlen(buf, static_cast<std::size_t>(Twin.nx))).c_str());
}

}  // namespace

void SetNormalInputText() {
  Twin.Tcolor = PWUserTextColor;
  Twin.Tback = PWUserTextBackground;
}

void SetReverseInputText() {
  Twin.Tcolor = PWUserTextBackground;
  Twin.Tback = PWUserTextColor;
}

void SetWindowTextInput(std::int16_t x, std::int16_t y, std::int16_t n) {
  EraseWcursor();
  SetNormalInputText();
  Twin.x1 = static_cast<std::int16_t>(Twin.x1 + (x - 1) * Twin.dx);
  Twin.y1 = static_cast<std::int16_t>(Twin.y1 + (y - 1) * Twin.dy);
  Twin.x = 1;
  Twin.y = 1;
  Twin.nx = n;
  Twin.ny = 1;
  Wgotoxy(x, y);
  // The field does not wrap: the blank beyond its end lands on the last cell.
  if (n >= 0) Wsprintf(std::string(static_cast<std::size_t>(n) + 1, ' ').c_str());
  Wgotoxy(x, y);
}

void AddChar(char* buf, char c, std::int16_t insert) {
  const int x = Column(), nx = Twin.nx;
  if (nx < 1 || x > nx) return;
  if (insert != 0)
    for (int k = nx - 1; k >= x; --k) buf[k] = buf[k - 1];
  buf[x - 1] = c;
  Redraw(buf);
  GoToColumn(x < nx ? x + 1 : x);
}

void SetString(char* buf, const char* s) {
  if (Twin.nx < 1) return;
  const std::size_t n = strnlen(s, static_cast<std::size_t>(Twin.nx));
  std::memcpy(buf, s, n);
  GoToColumn(1);
  Wsprintf(std::string(s, n).c_str());
}

void DelChar(char* buf) {
  const int x = Column(), nx = Twin.nx;
  if (nx < 1 || x > nx) return;
  for (int k = x; k < nx; ++k) buf[k - 1] = buf[k];
  buf[nx - 1] = ' ';
  Redraw(buf);
  GoToColumn(x);
}

void DelBackChar(char* buf) {
  if (Column() <= 1) return;
  GoToColumn(Column() - 1);
  DelChar(buf);
}

void EraseInput(char* buf) {
  if (Twin.nx < 0) return;
  std::memset(buf, ' ', static_cast<std::size_t>(Twin.nx));
  buf[Twin.nx] = '\0';
  Redraw(buf);
  GoToColumn(1);
}

std::int16_t EndOfText(const char* buf, std::int16_t n) {
  std::int16_t end = 1;
  for (std::int16_t i = 0; i < n && buf[i] != '\0'; ++i)
    if (buf[i] != ' ') end = static_cast<std::int16_t>(i + 2);
  return end;
}

// Key by key (the default is the previous contents, shown inverted until a key other
// than Ins is handled):
//   Backspace   accept the default, delete left of the cursor
//   Del         drop the default, delete at the cursor
//   Ins         toggle insert mode
//   Home, End   accept the default; cursor to column 1 / behind the text
//   Left, Right accept the default; one column
//   printable   drop the default; put the character in (insert or overwrite)
//   Enter       0, the field as it stands      Esc   1, buf empty
//   other keys  ignored
std::int16_t GetUserString(char* buf) {
  char copy[kDefaultCopy] = {};
  std::strncpy(copy, buf, kDefaultCopy - 1);
  RemoveTrailingSpaces(copy);
  std::int16_t insert = 1;

  if (Twin.nx >= 0) {
    std::memset(buf, ' ', static_cast<std::size_t>(Twin.nx));
    buf[Twin.nx] = '\0';
  }
  Redraw(buf);
  GoToColumn(1);

  bool shown = copy[0] != '\0';
  if (shown) {
    SetReverseInputText();
    SetString(buf, copy);
    SetNormalInputText();
  }
  auto accept = [&] {
    if (shown) SetString(buf, copy);
  };

  for (;;) {
    char c = 0;
    const std::int16_t key = GetKey(&c);
    switch (key) {
      case kKeyEnter:
        return 0;
      case kKeyEsc:
        buf[0] = '\0';
        return 1;
      case kKeyBackspace:
        accept();
        DelBackChar(buf);
        break;
      case kKeyDel:
        if (shown) EraseInput(buf);
        DelChar(buf);
        break;
      case kKeyIns:
        insert = insert != 0 ? 0 : 1;
        continue;  // the default stays shown
      case kKeyHome:
        accept();
        GoToColumn(1);
        break;
      case kKeyEnd:
        accept();
        GoToColumn(EndOfText(buf, Twin.nx));
        break;
      case kKeyLeft:
        accept();
        if (Column() > 1) GoToColumn(Column() - 1);
        break;
      case kKeyRight:
        accept();
        if (Column() < Twin.nx) GoToColumn(Column() + 1);
        break;
      case kKeyLetter:
      case kKeyDigit:
      case kKeyPrintable:
      case kKeyBlank:
        if (shown) EraseInput(buf);
        AddChar(buf, c, insert);
        break;
      default:
        continue;  // ignored, the default stays shown
    }
    shown = false;
  }
}
