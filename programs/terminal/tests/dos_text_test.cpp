#include "programs/terminal/dos_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DosText, WritingTurnsEachLineFeedIntoCarriageReturnAndLineFeed) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"\r\n", "\r\r\n"},  // a received CR LF keeps its CR before the stream's own
      {"\n\n", "\r\n\r\n"},
      {std::string("\0\x1A\r", 3), std::string("\0\x1A\r", 3)},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendDosText(out, c.in.data(), c.in.size());
    EXPECT_EQ(out, c.out) << c.in;
  }
}

// Each file is fed in two pieces split at every point: a CR at the end of one piece
// and its LF at the start of the next still read as one line feed.
TEST(DosText, ReadingTurnsCarriageReturnAndLineFeedIntoLineFeedAndEndsAtCtrlZ) {
  struct Case {
    std::string file, reads;
  } cases[] = {
      {"", ""},
      {"ON\r\nOFF\r\n", "ON\nOFF\n"},
      {"ON\nOFF\n", "ON\nOFF\n"},
      {"A\rB\r", "A\rB\r"},            // a lone CR passes
      {"A\r\r\nB", "A\r\nB"},          // CR CR LF: the first CR is lone
      {"X\r\n\x1AGARBAGE\r\n", "X\n"}, // Ctrl+Z ends the file
      {"\r", "\r"},
      {"\x1A", ""},
      {"A\r\x1A", "A\r"},
  };
  for (const Case& c : cases) {
    for (std::size_t split = 0; split <= c.file.size(); ++split) {
      SCOPED_TRACE(testing::Message() << "file " << testing::PrintToString(c.file) << " split at " << split);
      DosTextDecoder d;
      std::string out;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.file.data());
      d.Feed(bytes, split, out);
      d.Feed(bytes + split, c.file.size() - split, out);
      d.Finish(out);
      EXPECT_EQ(out, c.reads);
    }
  }
}

}  // namespace
