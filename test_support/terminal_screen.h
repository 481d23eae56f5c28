// What a terminal shows of a program's output, for tests that run a program on a
// pseudo-terminal: a grid of cells fed with the bytes the program wrote, understanding
// what the console's renderer sends to an xterm-like terminal (cursor positioning,
// clearing, text; colour and mode sequences are taken and ignored). A renderer that
// sends only the cells that changed leaves no readable text in its byte stream; this
// grid reads as the user's screen does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TerminalScreen {
 public:
  explicit TerminalScreen(int columns = 80, int rows = 25);

  // Takes more of the program's output; a sequence cut at the end is completed by the
  // next call.
  void Feed(std::string_view bytes);

  // Row y (from 1) as UTF-8, trailing blanks kept.
  std::string Row(int y) const;
  // True when some row holds `text`.
  bool Shows(std::string_view text) const;
  // The whole screen, rows ended by '\n' (for failure messages).
  std::string Text() const;

 private:
  void Put(char32_t c);
  void Csi(char final, const std::string& params);

  int columns_, rows_;
  std::vector<std::u32string> cells_;
  int x_ = 0, y_ = 0;  // 0-based
  std::string pending_;  // an escape sequence or UTF-8 character not complete yet
};

}  // namespace testsupport
