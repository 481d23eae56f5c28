/*
 * Turns a program's terminal output into a grid of code points and reads it back as UTF-8. Feed
 * gathers bytes in pending_ until they form a whole character or sequence, then calls Put or Csi
 * or moves the cursor itself; all of them share x_, y_ and cells_. Row encodes one line of the
 * grid, and Shows and Text are built on it. The grid does not scroll: at the bottom, further
 * output overwrites the last row.
 */
#include "test_support/terminal_screen.h"

#include <cstdlib>

namespace testsupport {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TerminalScreen::TerminalScreen(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(rows), std::u32string(static_cast<std::size_t>(columns), U' ')) {}

void TerminalScreen::Put(char32_t c) {
  // x_ may equal columns_ after the last cell is filled. Wrapping waits for the next character, so
  // 80 characters on an 80-column row followed by '\r' stay on that row.
  if (x_ >= columns_) {  // the margin reached: the next character wraps
    x_ = 0;
    if (y_ < rows_ - 1) ++y_;
  }
  cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x_)] = c;
  ++x_;
}

void TerminalScreen::Csi(char final, const std::string& params) {
  std::vector<int> n;
  // The <= lets an empty string or a trailing ';' yield a 0 entry: "5;" gives 5 and 0.
  for (std::size_t i = 0; i <= params.size();) {
    const std::size_t semi = params.find(';', i);
    const std::string part = params.substr(i, semi == std::string::npos ? std::string::npos : semi - i);
    n.push_back(part.empty() || part[0] == '?' ? 0 : std::atoi(part.c_str()));
    if (semi == std::string::npos) break;
    i = semi + 1;
  }
  // Missing and zero parameters both take the default, so a bare H goes to the top left cell,
  // while "12;200" on an 80 by 25 screen gives y_ 11 and x_ 79.
  auto arg = [&n](std::size_t i, int def) { return i < n.size() && n[i] > 0 ? n[i] : def; };
  switch (final) {
    case 'H': case 'f':
      y_ = std::min(arg(0, 1), rows_) - 1;
      x_ = std::min(arg(1, 1), columns_) - 1;
      break;
    case 'J':
      if (arg(0, 0) == 2) {
        for (auto& row : cells_) row.assign(static_cast<std::size_t>(columns_), U' ');
      }
      break;
    case 'K':
      for (int x = x_; x < columns_; ++x) cells_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x)] = U' ';
      break;
    default:
      break;  // colours, cursor modes
  }
}

void TerminalScreen::Feed(std::string_view bytes) {
  for (char ch : bytes) {
    pending_ += ch;
    const auto b0 = static_cast<unsigned char>(pending_[0]);
    if (b0 == 0x1B) {
      if (pending_.size() < 2) continue;
      if (pending_[1] == '[') {
        const auto last = static_cast<unsigned char>(pending_.back());
        // '[' itself lies in the range of final bytes, hence the test for a third byte.
        if (pending_.size() < 3 || last < 0x40 || last > 0x7E) continue;
        Csi(static_cast<char>(last), pending_.substr(2, pending_.size() - 3));
      } else if (pending_[1] == '(' || pending_[1] == ')') {
        if (pending_.size() < 3) continue;
      }
      pending_.clear();
      continue;
    }
    if (b0 >= 0x80) {
      const std::size_t need = b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
      if (pending_.size() < need) continue;
      // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC
      // gives 2, then 0x82, then 0x20AC.
      char32_t c = b0 & (0x7F >> need);
      for (std::size_t k = 1; k < need; ++k) c = (c << 6) | (static_cast<unsigned char>(pending_[k]) & 0x3F);
      Put(c);
      pending_.clear();
      continue;
    }
    pending_.clear();
    switch (b0) {
      case '\r': x_ = 0; break;
      case '\n': if (y_ < rows_ - 1) ++y_; break;
      case '\b': if (x_ > 0) --x_; break;
      default:
        if (b0 >= 0x20) Put(b0);
        break;
    }
  }
}

std::string TerminalScreen::Row(int y) const {
  std::string s;
  if (y < 1 || y > rows_) return s;
  for (char32_t c : cells_[static_cast<std::size_t>(y - 1)]) AppendUtf8(s, c);
  return s;
}

bool TerminalScreen::Shows(std::string_view text) const {
  for (int y = 1; y <= rows_; ++y)
    if (Row(y).find(text) != std::string::npos) return true;
  return false;
}

std::string TerminalScreen::Text() const {
  std::string s;
  for (int y = 1; y <= rows_; ++y) s += Row(y) + "\n";
  return s;
}

}  // namespace testsupport
