/*
 * Runs the terminal program in process from a key script and turns the screen dumps it leaves into
 * cells a test can query. Run returns only once the program has ended, so a far end's answers must
 * be set up before it and shots read after it. ReadShot parses a dump into text and attribute
 * rows, which the Shot methods address by columns and rows counted from 1.
 */
#include "programs/terminal/tests/ttylink_run.h"

#include <sstream>

namespace ttytest {

namespace {

// Yields one element per character, so an index into a row is a screen column. E2 86 92 has length
// 3 and becomes 2, 0x86, then 0x2192.
std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out += c;
    i += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace

std::string Shot::At(int x, int y, int n) const {
  std::string s;
  if (y < 1 || y > static_cast<int>(text.size())) return s;
  const std::u32string& row = text[static_cast<std::size_t>(y - 1)];
  for (int i = x - 1; i < x - 1 + n && i < static_cast<int>(row.size()); ++i)
    s += row[static_cast<std::size_t>(i)] < 0x80 ? static_cast<char>(row[static_cast<std::size_t>(i)]) : '?';
  return s;
}

std::string Shot::Visible(int x, int y, int n) const {
  std::string s = At(x, y, n);
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    const int a = Attribute(x + i, y);
    // The background is three bits wide, so the top bit is left out of the comparison: 0x11 is
    // blanked, 0x1F stays.
    if ((a & 0x0F) == ((a >> 4) & 0x07)) s[static_cast<std::size_t>(i)] = ' ';
  }
  return s;
}

// Two digits a cell put column 77 at offset 152. A row outside the shot throws here, whereas At
// returns an empty string.
int Shot::Attribute(int x, int y) const {
  const std::string& row = attributes.at(static_cast<std::size_t>(y - 1));
  return std::stoi(row.substr(static_cast<std::size_t>(2 * (x - 1)), 2), nullptr, 16);
}

bool Shot::Shows(const std::string& s) const {
  for (int y = 1; y <= static_cast<int>(text.size()); ++y)
    if (Row(y).find(s) != std::string::npos) return true;
  return false;
}

int TtylinkRun::Run(const std::string& script) {
  std::string error;
  EXPECT_TRUE(pc::UseKeyScript(script, &error)) << error;
  return RunTtylink();
}

Shot TtylinkRun::ReadShot(const std::string& name) const {
  Shot shot;
  std::istringstream in(dir_.Read(name));
  std::string line;
  while (shot.text.size() < 25 && std::getline(in, line)) shot.text.push_back(DecodeUtf8(line));
  std::getline(in, line);  // the empty line between
  while (shot.attributes.size() < 25 && std::getline(in, line)) shot.attributes.push_back(line);
  EXPECT_EQ(shot.text.size(), 25u) << "no shot " << name;
  EXPECT_EQ(shot.attributes.size(), 25u) << "no shot " << name;
  return shot;
}

void TtylinkRun::AnswerLikeAnInstrument(const std::string& reply) {
  pc::testing::RecordingPeer& p = peer();
  p.echo = true;
  // The reply is captured by value because the callback runs after this function has returned.
  p.on_byte = [&p, reply](std::uint8_t b) {
    if (b == '\r') p.far().Send(std::string_view(reply));
  };
}

}  // namespace ttytest
