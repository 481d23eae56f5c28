// The console's calls: each goes to the current machine's console, or onto the graphics
// screen's text cells while the graphics mode is open.
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/console_device.h"
#include "platform/graphics/pc_charset.h"
#include "platform/graphics/text_console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/process.h"

namespace pc {

namespace {

ConsoleScreen& Screen() { return Console().screen(); }

// While graphics is open the text goes onto its cells, in the console's colours.
bool OnGraphics() {
  if (!GraphicsTextActive()) return false;
  const std::uint8_t a = Screen().attribute();
  // Bits 0-3 are the foreground and bits 4-6 the background; the mask drops blink, so 9Eh gives 14
  // on 1. Set before each write, since the colour calls change only the text screen's attribute.
  GraphicsTextSetColors(a & 0x0F, (a >> 4) & 0x07);
  return true;
}

void GraphicsWrite(const char* bytes, std::size_t n, bool text_stream) {
  for (std::size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    // The stream's LF also returns to the first column; the LF itself is still put below.
    if (text_stream && c == '\n') GraphicsTextPutChar('\r');
    if (text_stream && c == '\t') {
      // Writes at least one blank, then goes on to the next stop: columns are 1-based, so from
      // column 1 or 5 the cursor ends at 9, and from 9 at 17.
      do GraphicsTextPutChar(' ');
      while ((GraphicsTextWhereX() - 1) % 8 != 0);
      continue;
    }
    GraphicsTextPutChar(c);
  }
}

void WriteStd(const char* bytes, std::size_t n) {
  if (OnGraphics()) {
    GraphicsWrite(bytes, n, true);
    return;
  }
  Console().WriteStd(bytes, n);
}

void WriteConsole(const char* bytes, std::size_t n) {
  if (OnGraphics()) {
    GraphicsWrite(bytes, n, false);
    return;
  }
  // Only console output takes the terminal over; WriteStd leaves this out so that a program using
  // just the standard stream keeps streaming in line.
  Console().TakeScreen();
  Console().WriteConsole(bytes, n);
}

// A screen call. The text screen keeps what it says, graphics or not; while graphics is
// open the terminal keeps showing what it showed.
ConsoleScreen& Take() {
  if (!GraphicsTextActive()) Console().TakeScreen();
  return Screen();
}

__attribute__((format(printf, 1, 0)))
std::string VFormat(const char* format, va_list args, std::size_t limit) {
  char small[512];
  va_list again;
  // The first vsnprintf uses up args, so a second pass over long text needs its own copy, ended on
  // both ways out.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  // n leaves out the closing NUL: 511 characters fit in the small buffer, while 512 need the
  // second pass with n + 1 bytes.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else {
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, again);
    out.assign(big.data(), static_cast<std::size_t>(n));
  }
  va_end(again);
  // The cut comes after formatting, so callers that return the size report what was written, not
  // the full length.
  if (out.size() > limit) out.resize(limit);
  return out;
}

}  // namespace

void textmode(int /*mode*/) {
  ConsoleScreen& s = Take();
  // The order matters: clearing works on the current window in the current attribute, so both must
  // be reset first for the whole screen to become normal blanks.
  s.SetWindow(1, 1, kConsoleColumns, kConsoleRows);
  s.SetAttribute(ConsoleScreen::kNormalAttribute);
  s.ClearWindow();
  if (GraphicsTextActive()) GraphicsTextGotoXY(1, 1);
}

void window(int left, int top, int right, int bottom) {
  Take().SetWindow(left, top, right, bottom);
  // The graphics text has a cursor of its own, which must follow the one SetWindow has just moved;
  // both count in screen coordinates.
  if (GraphicsTextActive()) GraphicsTextGotoXY(Screen().cursor_x(), Screen().cursor_y());
}

void clrscr() {
  Take().ClearWindow();
  if (GraphicsTextActive()) GraphicsTextGotoXY(Screen().cursor_x(), Screen().cursor_y());
}

void clreol() { Take().ClearToEndOfLine(); }

void gotoxy(int x, int y) {
  ConsoleScreen& s = Take();
  // A refused position leaves the graphics cursor alone too, so the two stay in step.
  if (!s.GotoXY(x, y)) return;
  if (GraphicsTextActive()) GraphicsTextGotoXY(s.cursor_x(), s.cursor_y());
}

int wherex() {
  const ConsoleScreen& s = Screen();
  // Turns a screen column into a window column: with the window's left edge at 11, a cursor at
  // column 15 reads as 5.
  return (GraphicsTextActive() ? GraphicsTextWhereX() : s.cursor_x()) - s.left() + 1;
}

int wherey() {
  const ConsoleScreen& s = Screen();
  return (GraphicsTextActive() ? GraphicsTextWhereY() : s.cursor_y()) - s.top() + 1;
}

void textcolor(int color) { Take().SetForeground(color); }
void textbackground(int color) { Take().SetBackground(color); }
void textattr(int attribute) { Take().SetAttribute(static_cast<std::uint8_t>(attribute)); }
void normvideo() { Take().SetAttribute(ConsoleScreen::kNormalAttribute); }

void gettextinfo(TextInfo* info) {
  // Reads through Screen, not Take, so asking for the state does not make the full screen take
  // over the terminal.
  const ConsoleScreen& s = Screen();
  info->winleft = s.left();
  info->wintop = s.top();
  info->winright = s.right();
  info->winbottom = s.bottom();
  info->attribute = s.attribute();
  info->normattr = ConsoleScreen::kNormalAttribute;
  info->screenwidth = kConsoleColumns;
  info->screenheight = kConsoleRows;
  info->curx = wherex();
  info->cury = wherey();
}

void insline() { Take().InsertLine(); }
void delline() { Take().DeleteLine(); }

bool gettext(int left, int top, int right, int bottom, void* buffer) {
  return Screen().GetText(left, top, right, bottom, static_cast<std::uint8_t*>(buffer));
}

bool puttext(int left, int top, int right, int bottom, const void* buffer) {
  return Take().PutText(left, top, right, bottom, static_cast<const std::uint8_t*>(buffer));
}

void setcursortype(int type) {
  // Called for its effect alone: a cursor shape is a screen call like the others.
  Take();
  Console().set_cursor_type(type);
}

int putch(int c) {
  const char ch = static_cast<char>(c);
  WriteConsole(&ch, 1);
  return c;
}

int cputs(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  WriteConsole(text, n);
  // Empty text returns 0. The cast keeps PC characters above 7Fh positive where char is signed.
  return n == 0 ? 0 : static_cast<unsigned char>(text[n - 1]);
}

int cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The 4096 limit also bounds the returned count.
  const std::string text = VFormat(format, args, 4096);
  va_end(args);
  WriteConsole(text.data(), text.size());
  return static_cast<int>(text.size());
}

int StdPutChar(int c) {
  const char ch = static_cast<char>(c);
  WriteStd(&ch, 1);
  return static_cast<unsigned char>(ch);
}

int StdPuts(const char* text) {
  std::string line(text);
  // The line end joins the text first, so both go out in one write.
  line += '\n';
  WriteStd(line.data(), line.size());
  return 0;
}

void StdWrite(const char* bytes, std::size_t n) { WriteStd(bytes, n); }

int StdPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // npos is larger than any string, so nothing is cut.
  const std::string text = VFormat(format, args, std::string::npos);
  va_end(args);
  WriteStd(text.data(), text.size());
  return static_cast<int>(text.size());
}

void StdFlush() { Console().Present(true); }

bool kbhit() { return KeyWaiting(); }

int getch() {
  ConsoleDevice& con = Console();
  // The second half of an extended key comes before any new key; -1 means none is waiting. It
  // returns without the break check, so a scan code of 3 is not taken for Ctrl+C.
  if (con.pending_scan >= 0) {
    const int scan = con.pending_scan;
    con.pending_scan = -1;
    return scan;
  }
  const std::uint16_t key = ReadKey();
  // The low byte is the character and the high byte the scan code. Up arrow, 4800h, returns 0 now
  // and 48h on the next call.
  const int ch = key & 0xFF;
  // Does not return: the program ends inside ConsoleBreak.
  if (ch == 3) ConsoleBreak();
  if (ch == 0) Console().pending_scan = key >> 8;
  return ch;
}

void ConsoleBreak() {
  // DOS shows the break on the screen, never in a redirected output.
  if (GraphicsTextActive() || Console().output() == ConsoleOutput::kTerminal) StdWrite("^C\n", 3);
  Exit(kBreakExitStatus);
}

void UseConsoleOutput(ConsoleOutput output, int fd) { Machine::Current().ReplaceConsole(output, fd); }

ConsoleCell ConsoleCellAt(int x, int y) { return Screen().At(x, y); }

std::string ConsoleScreenText() {
  std::string out;
  for (int y = 1; y <= kConsoleRows; ++y) {
    // A character outside ASCII takes several bytes in UTF-8, so a row is 80 characters but may be
    // longer in bytes.
    for (int x = 1; x <= kConsoleColumns; ++x) AppendPcCharUtf8(out, Screen().At(x, y).ch);
    out += '\n';
  }
  return out;
}

std::string ConsoleScreenAttributes() {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int y = 1; y <= kConsoleRows; ++y) {
    for (int x = 1; x <= kConsoleColumns; ++x) {
      const std::uint8_t a = Screen().At(x, y).attr;
      // High digit first, background before foreground: 1Fh prints as "1F", and a row is 160
      // digits.
      out += kHex[a >> 4];
      out += kHex[a & 0x0F];
    }
    out += '\n';
  }
  return out;
}

bool WriteConsoleScreenshot(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const std::string dump = ConsoleScreenText() + "\n" + ConsoleScreenAttributes();
  const bool written = std::fwrite(dump.data(), 1, dump.size(), f) == dump.size();
  // Closing comes first in the test, so the file is closed even after a short write. Its result
  // counts because buffered bytes may reach the disk only then, and a full disk can show up this
  // late.
  return std::fclose(f) == 0 && written;
}

bool ConsoleFullScreen() { return Console().full_screen(); }

}  // namespace pc
