#include "util/text_read.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A stream holding `text`, read from the start.
class Stream {
 public:
  explicit Stream(const std::string& text) : fp_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), fp_);
    std::rewind(fp_);
  }
  ~Stream() { std::fclose(fp_); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  std::FILE* get() const { return fp_; }

 private:
  std::FILE* fp_;
};

std::vector<std::string> Lines(const std::string& text, std::size_t size) {
  Stream s(text);
  std::vector<std::string> lines;
  std::vector<char> buf(size + 1, '#');
  while (ReadTextLine(s.get(), buf.data(), size)) {
    EXPECT_EQ(buf[size], '#') << "wrote past the buffer";
    lines.emplace_back(buf.data());
  }
  return lines;
}

TEST(ReadTextLine, ReadsAsDosTextModeDoes) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("one\r\ntwo\r\n", kTextLineSize), (V{"one\n", "two\n"}));
  EXPECT_EQ(Lines("one\ntwo", kTextLineSize), (V{"one\n", "two"}));
  EXPECT_EQ(Lines("a\rb\r\r\n", kTextLineSize), (V{"a\rb\r\n"}));  // lone CRs stay
  EXPECT_EQ(Lines("one\r\n\x1atrailing junk", kTextLineSize), (V{"one\n"}));
  // A Ctrl-Z inside a line ends the line and the file: the next read stops there too.
  EXPECT_EQ(Lines("one\x1atwo\r\n", kTextLineSize), (V{"one"}));
  EXPECT_EQ(Lines("", kTextLineSize), V{});
  // A long line in pieces of size - 1, the CR LF at a piece's edge still one line end.
  EXPECT_EQ(Lines("abcdefgh\r\nij\r\n", 5), (V{"abcd", "efgh", "\n", "ij\n"}));
  EXPECT_EQ(Lines("abc\r\nd", 5), (V{"abc\n", "d"}));
  EXPECT_EQ(Lines(std::string(100, 'x') + "\n", kTextLineSize),
            (V{std::string(81, 'x'), std::string(19, 'x') + "\n"}));
}

TEST(GetIntFp, OneNumberPerLineWithAnythingBehindIt) {
  Stream s("  42 lags\r\n-7\r\nX1\r\n\r\n+12abc\r\n70000\r\n-32768\r\n");
  std::int16_t v = 99;
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, 42);
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, -7);
  v = 99;
  EXPECT_EQ(GetIntFp(s.get(), &v), 1);  // begins with a letter; the line is gone all the same
  EXPECT_EQ(v, 99);
  EXPECT_EQ(GetIntFp(s.get(), &v), 1);  // empty line
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, 12);
  EXPECT_EQ(GetIntFp(s.get(), &v), 1);  // does not fit 16 bits
  EXPECT_EQ(v, 12);
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, -32768);
  EXPECT_EQ(GetIntFp(s.get(), &v), 1);  // end of file
  EXPECT_EQ(v, -32768);
}

TEST(GetIntFp, LongLineIsReadInPieces) {
  Stream s("5" + std::string(90, ' ') + "9\r\n8\r\n");
  std::int16_t v = 0;
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);  // the rest of the long line, as a line of its own
  EXPECT_EQ(v, 9);
  EXPECT_EQ(GetIntFp(s.get(), &v), 0);
  EXPECT_EQ(v, 8);
}

TEST(GetFloatFp, DecimalNumbersAsPercentG) {
  Stream s("1480.5 m/s\r\n  -2.5e-3\r\n.5\r\n7.\r\n3e\r\nnan\r\ninf\r\n0x10\r\n1e39\r\n-.e1\r\n");
  float v = 0;
  const float want[] = {1480.5f, -2.5e-3f, 0.5f, 7.0f, 3.0f};
  for (float w : want) {
    EXPECT_EQ(GetFloatFp(s.get(), &v), 0);
    EXPECT_FLOAT_EQ(v, w);
  }
  EXPECT_EQ(GetFloatFp(s.get(), &v), 1);  // nan
  EXPECT_EQ(GetFloatFp(s.get(), &v), 1);  // inf
  EXPECT_EQ(GetFloatFp(s.get(), &v), 0);  // 0x10 is 0 and a remark
  EXPECT_FLOAT_EQ(v, 0.0f);
  v = 4;
  EXPECT_EQ(GetFloatFp(s.get(), &v), 1);  // beyond a float
  EXPECT_EQ(GetFloatFp(s.get(), &v), 1);  // no digits
  EXPECT_EQ(GetFloatFp(s.get(), &v), 1);  // end of file
  EXPECT_FLOAT_EQ(v, 4.0f);
}

TEST(GetWord, TakesBlankSeparatedWordsInUpperCase) {
  const struct {
    const char* line;
    int max;
    const char* word;
    int index;
  } cases[] = {
      {"  PROBE 3 FILE.CFG", 20, "PROBE", 7},
      {" 3 FILE.CFG", 20, "3", 2},
      {"abcdef", 4, "ABCD", 4},
      {"ef", 4, "EF", 2},
      {"", 20, "", 0},
      {"    ", 20, "", 4},
      {"tab\there next", 20, "TAB\tHERE", 8},
      {"word\r\n", 20, "WORD", 4},
      {"\r\n", 20, "", 0},
      {"a-b_c.d", 20, "A-B_C.D", 7},
  };
  for (const auto& c : cases) {
    char w[32];
    std::memset(w, '#', sizeof w);
    EXPECT_EQ(GetWord(c.line, w, c.max), c.index) << c.line;
    EXPECT_STREQ(w, c.word) << c.line;
    EXPECT_EQ(w[c.max + 1], '#') << "wrote past MaxNbytes + 1";
  }
}

TEST(DefinitionFile, CrLfFileReadWordByWordAndNumberByNumber) {
  Stream s("probe 0 jexprb0.cfg\r\n  25\r\n1.25\r\n");
  char line[kTextLineSize];
  ASSERT_TRUE(ReadTextLine(s.get(), line, sizeof line));
  char w[16];
  std::vector<std::string> words;
  int at = 0;
  for (;;) {
    at += GetWord(line + at, w, 15);
    if (w[0] == '\0') break;
    words.emplace_back(w);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"PROBE", "0", "JEXPRB0.CFG"}));
  std::int16_t n = 0;
  float f = 0;
  EXPECT_EQ(GetIntFp(s.get(), &n), 0);
  EXPECT_EQ(n, 25);
  EXPECT_EQ(GetFloatFp(s.get(), &f), 0);
  EXPECT_FLOAT_EQ(f, 1.25f);
}

}  // namespace
