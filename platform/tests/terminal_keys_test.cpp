/*
 * Checks the decoder that turns a terminal's byte stream into PC key words. Feed takes what one
 * read returned and appends the finished keys, Pending tells whether bytes are being held, and
 * Idle settles the held bytes once the line is quiet. An escape sequence may be split between
 * reads, and ESC is both a key and the start of a sequence, so the result depends on the bytes and
 * on the pauses. One table of inputs is run whole, cut in two and byte by byte; the other tests
 * cover pauses and overlong input.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"

namespace pc {
namespace {

using Keys = std::vector<std::uint16_t>;

// One row of the table. A literal is split where a digit follows an escape, as in "\x1b" "1",
// because \x takes in every hex digit after it. bytes is built from a C string, so a row cannot
// contain a zero byte.
struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

// Bytes as terminals send them, and the PC key words they stand for.
const Case kCases[] = {
    {"F1 vt100", "\x1bOP", {0x3B00}},
    {"F1 vt220", "\x1b[11~", {0x3B00}},
    {"F1 Linux console", "\x1b[[A", {0x3B00}},
    {"F5 Linux console", "\x1b[[E", {0x3F00}},
    {"F4", "\x1bOS", {0x3E00}},
    {"F5", "\x1b[15~", {0x3F00}},
    {"F6", "\x1b[17~", {0x4000}},
    {"F10", "\x1b[21~", {0x4400}},
    {"F12", "\x1b[24~", {0x8600}},
    {"Shift+F1", "\x1b[1;2P", {0x5400}},
    {"Shift+F1 old xterm", "\x1bO2P", {0x5400}},
    {"Shift+F10", "\x1b[21;2~", {0x5D00}},
    {"Ctrl+F1", "\x1b[1;5P", {0x5E00}},
    {"Ctrl+F2", "\x1b[1;5Q", {0x5F00}},
    {"Ctrl+F10", "\x1b[21;5~", {0x6700}},
    {"Alt+F4", "\x1b[1;3S", {0x6B00}},
    {"Alt+F10", "\x1b[21;3~", {0x7100}},
    {"Meta+F10 is Alt", "\x1b[21;9~", {0x7100}},
    {"Alt+Ctrl+F10 is Alt", "\x1b[21;7~", {0x7100}},
    {"Alt+F10 by ESC prefix", "\x1b\x1b[21~", {0x7100}},
    {"Shift+F10 rxvt", "\x1b[21$", {0x5D00}},
    {"Ctrl+F10 rxvt", "\x1b[21^", {0x6700}},
    {"Up", "\x1b[A", {0x4800}},
    {"Down application mode", "\x1bOB", {0x5000}},
    {"Right", "\x1b[C", {0x4D00}},
    {"Left", "\x1b[D", {0x4B00}},
    {"Ctrl+Left", "\x1b[1;5D", {0x7300}},
    {"Ctrl+Right rxvt", "\x1bOc", {0x7400}},
    {"Shift+Up is Up", "\x1b[1;2A", {0x4800}},
    {"Alt+Up", "\x1b[1;3A", {0x9800}},
    {"Home", "\x1b[H", {0x4700}},
    {"Home application mode", "\x1bOH", {0x4700}},
    {"Home vt220", "\x1b[1~", {0x4700}},
    {"Home rxvt", "\x1b[7~", {0x4700}},
    {"End", "\x1b[F", {0x4F00}},
    {"End vt220", "\x1b[4~", {0x4F00}},
    {"End rxvt", "\x1b[8~", {0x4F00}},
    {"Ctrl+Home", "\x1b[1;5H", {0x7700}},
    {"PgUp", "\x1b[5~", {0x4900}},
    {"PgDn", "\x1b[6~", {0x5100}},
    {"Ctrl+PgDn", "\x1b[6;5~", {0x7600}},
    {"Ins", "\x1b[2~", {0x5200}},
    {"Del", "\x1b[3~", {0x5300}},
    {"Shift+Tab", "\x1b[Z", {0x0F00}},
    {"Alt+x", "\x1bx", {0x2D00}},
    {"Alt+X", "\x1bX", {0x2D00}},
    {"Alt+s", "\x1bs", {0x1F00}},
    {"Alt+1", "\x1b" "1", {0x7800}},
    {"Alt+Backspace", "\x1b\x7f", {0x0E00}},
    {"Esc", "\x1b", {0x011B}},
    {"Esc twice", "\x1b\x1b", {0x011B, 0x011B}},
    {"Esc then a blank", "\x1b ", {0x011B, 0x3920}},
    {"Ctrl+A", "\x01", {0x1E01}},
    {"Ctrl+C is a key", "\x03", {0x2E03}},
    {"Ctrl+Q is a key", "\x11", {0x1011}},
    {"Ctrl+S is a key", "\x13", {0x1F13}},
    {"Ctrl+Z is a key", "\x1a", {0x2C1A}},
    {"Ctrl+backslash is a key", "\x1c", {0x2B1C}},
    {"Enter", "\r", {0x1C0D}},
    {"Ctrl+J", "\n", {0x240A}},
    {"Backspace DEL", "\x7f", {0x0E08}},
    {"Backspace BS", "\x08", {0x0E08}},
    {"Tab", "\t", {0x0F09}},
    {"letters digits signs", "aZ0!~ ", {0x1E61, 0x2C5A, 0x0B30, 0x0221, 0x297E, 0x3920}},
    {"keys between characters", "ab\x1b[Ac", {0x1E61, 0x3062, 0x4800, 0x2E63}},
    {"two sequences back to back", "\x1bOP\x1b[21;3~", {0x3B00, 0x7100}},
    {"unknown sequence dropped", "\x1b[99~x", {0x2D78}},
    {"mouse-like sequence dropped", "\x1b[<0;1;2Mq", {0x1071}},
    {"UTF-8 beyond ASCII dropped", "\xc3\xa9z\xe2\x82\xac", {0x2C7A}},
};

// Feeds the pieces with no pause between them and calls Idle once at the end, so an ESC that ends
// one piece still joins the next. After Idle nothing may be held, whatever the input was.
Keys Decode(const std::vector<std::string>& pieces) {
  TerminalKeyDecoder d;
  Keys keys;
  for (const std::string& p : pieces) d.Feed(p, keys);
  d.Idle(keys);
  EXPECT_FALSE(d.Pending());
  return keys;
}

TEST(TerminalKeyDecoder, MapsSequencesWhateverTheReadBoundaries) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode({c.bytes}), c.keys);
    // The cut runs from 1 to size - 1, so neither piece is empty: the five bytes of F10 are cut in
    // four places, and a one-byte row skips the loop.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut)
      EXPECT_EQ(Decode({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.keys) << "cut at " << cut;
    // Puts a boundary at every position at once, which also splits the UTF-8 characters into
    // single bytes.
    std::vector<std::string> bytewise;
    for (char b : c.bytes) bytewise.emplace_back(1, b);
    EXPECT_EQ(Decode(bytewise), c.keys) << "byte by byte";
  }
}

TEST(TerminalKeyDecoder, HoldsAnUnfinishedSequenceUntilItEndsOrTheLineIsIdle) {
  TerminalKeyDecoder d;
  Keys keys;
  // The final byte is missing, so no key may come out yet. The 3~ fed next completes Alt+F10.
  d.Feed("\x1b[21;", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(d.Pending());
  d.Feed("3~", keys);
  EXPECT_EQ(keys, Keys{0x7100});
  EXPECT_FALSE(d.Pending());
}

// A pause changes the meaning: x after a settled ESC is the plain key 0x2D78 and not Alt+x,
// 0x2D00. Held bytes that could have been typed by hand become keys, ESC [ two of them and ESC O
// one, while a sequence already into its numbers is dropped.
TEST(TerminalKeyDecoder, IdleEndsWhatIsHeld) {
  struct IdleCase {
    const char* what;
    std::string before, after;
    Keys keys;
  };
  const IdleCase cases[] = {
      {"Esc, then a letter typed later", "\x1b", "x", {0x011B, 0x2D78}},
      {"lone ESC [ is Esc and [", "\x1b[", "", {0x011B, 0x1A5B}},
      {"lone ESC O is Alt+O", "\x1bO", "", {0x1800}},
      {"cut-off sequence dropped", "\x1b[21;", "q", {0x1071}},
  };
  for (const IdleCase& c : cases) {
    SCOPED_TRACE(c.what);
    TerminalKeyDecoder d;
    Keys keys;
    d.Feed(c.before, keys);
    d.Idle(keys);
    d.Feed(c.after, keys);
    // Where after is empty nothing is held any more, and this second call must add no key.
    d.Idle(keys);
    EXPECT_EQ(keys, c.keys);
  }
}

// Only the last key is checked, which leaves open what becomes of the digits. What matters is that
// the decoder finds its way back: the a behind the sequence is typed and nothing stays held.
TEST(TerminalKeyDecoder, DropsAnOverlongSequence) {
  TerminalKeyDecoder d;
  Keys keys;
  d.Feed("\x1b[" + std::string(200, '1'), keys);
  d.Feed("~a", keys);
  d.Idle(keys);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), 0x1E61);
  EXPECT_FALSE(d.Pending());
}

}  // namespace
}  // namespace pc
