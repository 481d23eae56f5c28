// The form field checks, the date and time converters and the trimmers.
#include "ui/text/forms/form_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The month's length is not looked at, so February 31 passes, and so does text after the tenth
// character. 1994 fails where 1995 passes, and a sign or a blank does not count as a digit.
TEST(FormChecks, Dates) {
  struct Case {
    const char* s;
    int result;
  };
  const Case cases[] = {
      {"1995/02/31", 0},  {"1995/01/01", 0},   {"2099/12/31", 0},  {"1995/01/01 extra", 0},
      {"1994/12/31", -1}, {"1995/13/01", -1},  {"1995/00/10", -1}, {"1995/01/00", -1},
      {"1995/01/32", -1}, {"95/01/01", -1},    {"1995/1/01", -1},  {"1995-01-01", -1},
      {"1995/01/0", -1},  {"", -1},            {"199a/01/01", -1}, {" 995/01/01", -1},
      {"1995/+1/01", -1}, {"1995/01/-1", -1},
  };
  for (const Case& k : cases) EXPECT_EQ(checkDateString(k.s), k.result) << '"' << k.s << '"';
}

// Hours end at 23, minutes and seconds at 59, each written with two digits. What follows the
// eighth character, as in "12:30:45.5", does not make a time fail.
TEST(FormChecks, Times) {
  struct Case {
    const char* s;
    int result;
  };
  const Case cases[] = {
      {"23:59:59", 0},  {"00:00:00", 0},  {"12:30:45.5", 0}, {"24:00:00", -1}, {"1:00:00", -1},
      {"12:60:00", -1}, {"12:00:60", -1}, {"12.00.00", -1},  {"12:00:0", -1},  {"", -1},
      {"1a:00:00", -1},
  };
  for (const Case& k : cases) EXPECT_EQ(checkTimeString(k.s), k.result) << '"' << k.s << '"';
}

// Both checks edit their argument, even when they refuse it: trailing blanks go, and a text left
// empty becomes a single blank. A blank inside the text is accepted in a command line but not in a
// name.
TEST(FormChecks, NamesAndCommandLines) {
  struct Case {
    const char* in;
    int name, command;
    const char* out;  // the text after either check
  };
  const Case cases[] = {
      {"   ", 0, 0, " "},           {"", 0, 0, " "},
      {"PROBE_1  ", 0, 0, "PROBE_1"}, {"probe-1", -1, -1, "probe-1"},
      {"two words ", -1, 0, "two words"}, {" lead", -1, 0, " lead"},
      {"tab\there", -1, -1, "tab\there"}, {"Z9_z", 0, 0, "Z9_z"},
  };
  for (const Case& k : cases) {
    // Each check gets its own copy; on a shared one the second would see a text the first had
    // already trimmed.
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%s", k.in);
    std::snprintf(b, sizeof b, "%s", k.in);
    EXPECT_EQ(checkNameString(a), k.name) << '"' << k.in << '"';
    EXPECT_EQ(checkCommandLineString(b), k.command) << '"' << k.in << '"';
    EXPECT_STREQ(a, k.out);
    EXPECT_STREQ(b, k.out);
  }
}

TEST(FormConverters, DateAndTimeFieldsEachOnTheirOwn) {
  DateTimeType dt;
  // The time is set first, so that the date converter can be seen to leave it alone.
  dt.hour = 7;
  dt.minute = 8;
  dt.second = 9;
  dt.sec100 = 55;
  SetDateFromStr(&dt, "2024/03/17");
  EXPECT_EQ(dt.year, 2024);
  EXPECT_EQ(dt.month, 3);
  EXPECT_EQ(dt.day, 17);
  EXPECT_EQ(dt.hour, 7);
  EXPECT_EQ(dt.sec100, 55);
  SetTimeFromStr(&dt, "23:05:59");
  EXPECT_EQ(dt.hour, 23);
  EXPECT_EQ(dt.minute, 5);
  EXPECT_EQ(dt.second, 59);
  // The text carries no hundredths, so the 55 from the start is still there.
  EXPECT_EQ(dt.sec100, 55);
  EXPECT_EQ(dt.year, 2024);
  EXPECT_EQ(dt.day, 17);
  // Each field is read alone, as a number up to its first non-digit.
  SetDateFromStr(&dt, "19x5/1//2");
  // The fields start at fixed positions 0, 5 and 8: "19x5" stops at the x and gives 19, "1/" gives
  // 1 and the final "2" is the day.
  EXPECT_EQ(dt.year, 19);
  EXPECT_EQ(dt.month, 1);
  EXPECT_EQ(dt.day, 2);
  SetTimeFromStr(&dt, "7");  // a short text: what is there
  EXPECT_EQ(dt.hour, 7);
  // Missing fields become 0; they do not keep the earlier 5 and 59.
  EXPECT_EQ(dt.minute, 0);
  EXPECT_EQ(dt.second, 0);
}

TEST(FormTrimmers, NewLineAndTrailingBlanks) {
  struct Case {
    const char* in;
    int result;
    const char* out;
  };
  // The text is cut at its first CR or LF and the result is the new length, so "abc\ndef\n" gives
  // 3.
  const Case newline[] = {{"abc\ndef\n", 3, "abc"}, {"ab\r\n", 2, "ab"}, {"abc", 3, "abc"}, {"", 0, ""},
                          {"\nx", 0, ""}};
  for (const Case& k : newline) {
    char s[16];
    std::snprintf(s, sizeof s, "%s", k.in);
    EXPECT_EQ(RemoveNewLine(s), k.result) << k.in;
    EXPECT_STREQ(s, k.out);
  }
  // The result is the index of the last character before trimming, not the new length: "abc  "
  // gives 4 and the empty text -1.
  const Case blanks[] = {{"abc  ", 4, "abc"}, {"abc", 2, "abc"}, {"   ", 2, ""}, {"", -1, ""},
                         {" a b ", 4, " a b"}};
  for (const Case& k : blanks) {
    char s[16];
    std::snprintf(s, sizeof s, "%s", k.in);
    EXPECT_EQ(RemoveTrailingBlanks(s), k.result) << '"' << k.in << '"';
    EXPECT_STREQ(s, k.out);
  }
}

}  // namespace
