/*
 * Pins down the exact results of six helpers for C strings and raw bytes: the return value, the
 * text left behind and, where a result can outgrow its buffer, the byte just past the end. Several
 * tests call a helper repeatedly on one buffer, so each expectation there rests on the calls
 * before it.
 */
#include "util/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StrSearch, FindsTheFirstWholeOccurrence) {
  struct Case { const char* pattern; const char* text; int at; };
  // "aab" in "aaab" fails at 0 on its third character, and the match at 1 overlaps the characters
  // already compared, so a search may not skip them. An empty pattern is expected as not found.
  for (Case c : {Case{"(cm)", "Range (cm)", 6}, Case{"aab", "aaab", 1},
                 Case{"(ft)", "Range (cm)", -1}, Case{"", "Range", -1},
                 Case{"Range (cm)!", "Range (cm)", -1}, Case{"R", "Range", 0}})
    EXPECT_EQ(StrSearch(c.pattern, c.text), c.at) << c.pattern << " in " << c.text;
}

TEST(StrReplace, ReplacesOnlyTheFirstOccurrence) {
  char label[40] = "Velocity (cm/s)";
  EXPECT_EQ(StrReplace(label, "(cm/s)", "(ft/s)"), 9);
  EXPECT_STREQ(label, "Velocity (ft/s)");
  EXPECT_EQ(StrReplace(label, "(cm/s)", "(ft/s)"), -1);
  EXPECT_STREQ(label, "Velocity (ft/s)");

  char twice[40] = "a-b-c";
  EXPECT_EQ(StrReplace(twice, "-", "+++"), 1);
  EXPECT_STREQ(twice, "a+++b-c");
  EXPECT_EQ(StrReplace(twice, "+++b", ""), 1);
  EXPECT_STREQ(twice, "a-c");
}

TEST(StrReplace, CutsALongerResultAtTheBuffer) {
  struct Case { const char* before; const char* olds; const char* news; const char* after; };
  // A 12-byte buffer holds 11 characters and the terminator.
  for (Case c : {Case{"Temp (C) x", "(C)", "(deg F)", "Temp (deg F"},
                 Case{"ab", "a", "0123456789ABCDEF", "0123456789A"},
                 Case{"x (m/s) ta", "x", "long", "long (m/s) "}}) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    std::strcpy(buf, c.before);
    // "Temp (C) x" would grow to "Temp (deg F) x", 14 characters, of which 11 stay. The cut is not
    // reported: the result is still a position, not -1.
    EXPECT_GE(StrReplace(buf, c.olds, c.news, 12), 0);
    EXPECT_STREQ(buf, c.after);
    EXPECT_EQ(buf[12], '#') << "wrote past the buffer";
  }
}

TEST(RemoveChar, RemovesEveryOccurrenceAndReturnsTheLength) {
  char label[32] = "   Sampling  Rate ";
  EXPECT_EQ(RemoveChar(label, ' '), 12);
  EXPECT_STREQ(label, "SamplingRate");
  char none[8] = "abc";
  EXPECT_EQ(RemoveChar(none, 'x'), 3);
  EXPECT_STREQ(none, "abc");
}

TEST(RemoveChar, KeepsAtMost255AndNeverPassesTheBuffer) {
  std::string long_text(300, 'x');
  char big[400];
  std::strcpy(big, long_text.c_str());
  EXPECT_EQ(RemoveChar(big, ' '), 255);
  EXPECT_EQ(std::strlen(big), 255u);

  // An unterminated buffer is taken as its first size-1 bytes and terminated.
  char raw[6] = {'a', ' ', 'b', 'c', 'd', 'e'};
  // The first five bytes count and 'e' gives way to the terminator; without the blank, four
  // remain.
  EXPECT_EQ(RemoveChar(raw, ' '), 4);
  EXPECT_STREQ(raw, "abcd");
}

TEST(ReplaceChar, ChangesOnlyWithinTheCount) {
  char s[16] = "a.b.c.d";
  EXPECT_EQ(ReplaceChar(s, '.', ',', 0), 0);
  EXPECT_STREQ(s, "a.b.c.d");
  // A count of 4 covers indexes 0 to 3, so the dots at 1 and 3 change and the one at 5 is left for
  // the next call.
  EXPECT_EQ(ReplaceChar(s, '.', ',', 4), 2);
  EXPECT_STREQ(s, "a,b,c.d");
  EXPECT_EQ(ReplaceChar(s, '.', ',', 100), 1);
  EXPECT_STREQ(s, "a,b,c,d");
}

TEST(FormatNumber, PrintsFixedPointWithMinimumWidth) {
  struct Case { double r; int digits, decimals; const char* text; };
  // The width only pads: 3.14159 with width 2 and 3 decimals still prints all of "3.142".
  for (Case c : {Case{3.14159, 6, 2, "  3.14"}, Case{3.14159, 2, 3, "3.142"},
                 Case{1234.5678, 8, 1, "  1234.6"}, Case{0.125, 4, 0, "   0"},
                 Case{-12.25, 7, 2, " -12.25"}}) {
    char s[20];
    FormatNumber(c.r, c.digits, c.decimals, s);
    EXPECT_STREQ(s, c.text) << c.r << " " << c.digits << "." << c.decimals;
  }
}

TEST(FormatNumber, CutsAtTheBuffer) {
  char s[8];
  std::memset(s, '#', sizeof s);
  FormatNumber(123456.789, 12, 3, s, 6);
  EXPECT_STREQ(s, "  123");
  EXPECT_EQ(s[6], '#');
}

TEST(MoveByte, CopiesForwardByteByByte) {
  unsigned char buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(MoveByte(buf + 2, buf, 0), 0);
  EXPECT_EQ(MoveByte(buf + 2, buf, -3), -3);
  EXPECT_EQ(buf[0], 1);
  // Destination before the source: an exact shift down.
  EXPECT_EQ(MoveByte(buf + 2, buf, 6), 6);
  const unsigned char down[8] = {3, 4, 5, 6, 7, 8, 7, 8};
  EXPECT_EQ(std::memcmp(buf, down, 8), 0);
  // Destination behind the source: the first bytes repeat, as a forward copy gives.
  unsigned char up[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The third byte copied is read from up[2], already overwritten with 1, so the pair 1 2 repeats;
  // memmove would give 1 2 1 2 3 4 5 6.
  MoveByte(up, up + 2, 6);
  const unsigned char smeared[8] = {1, 2, 1, 2, 1, 2, 1, 2};
  EXPECT_EQ(std::memcmp(up, smeared, 8), 0);
}

}  // namespace
