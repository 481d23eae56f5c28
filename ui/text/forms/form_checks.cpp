/*
 * Validates and converts fixed-position text fields. The check functions test length first, then
 * separators and digits, and only then the ranges, so each step can rely on the one before. The
 * SetDateFromStr and SetTimeFromStr converters do no checking of their own and expect text that
 * has passed.
 */
#include "ui/text/forms/form_checks.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ui/graphics/key_input.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The number in characters first..first + n - 1 of `s` (fewer when `s` ends before),
// read as atoi reads a string of its own.
int Field(const char* s, int first, int n) {
  // The zero fill terminates the copy, so n may be at most 7. When `s` ends before `first`, the
  // part is empty and the result is 0.
  char part[8] = {};
  const std::size_t len = std::strlen(s);
  for (int i = 0; i < n && static_cast<std::size_t>(first + i) < len; ++i) part[i] = s[first + i];
  return std::atoi(part);
}

// The digits at `positions` (all of them digits).
bool Digits(const char* s, std::initializer_list<int> positions) {
  // Reads without a length test; callers make sure that `s` reaches the highest position.
  for (int p : positions)
    if (!IsDigit(s[p])) return false;
  return true;
}

int CheckName(char* s, bool blanks_inside) {
  std::size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  // The trimming stays in the buffer even when -1 is returned. "A B " becomes "A B", valid as a
  // command line but not as a name.
  s[n] = '\0';
  if (n == 0) {
    s[0] = ' ';
    s[1] = '\0';
    return 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const char c = s[i];
    if (!(IsLetter(c) || IsDigit(c) || c == '_' || (blanks_inside && c == ' '))) return -1;
  }
  return 0;
}

}  // namespace

int checkDateString(const char* s) {
  // Text after the tenth character is ignored, so "1995/02/28 x" passes.
  if (std::strlen(s) < 10) return -1;
  if (s[4] != '/' || s[7] != '/' || !Digits(s, {0, 1, 2, 3, 5, 6, 8, 9})) return -1;
  const int year = Field(s, 0, 4), month = Field(s, 5, 2), day = Field(s, 8, 2);
  return year >= 1995 && month >= 1 && month <= 12 && day >= 1 && day <= 31 ? 0 : -1;
}

int checkTimeString(const char* s) {
  if (std::strlen(s) < 8) return -1;
  if (s[2] != ':' || s[5] != ':' || !Digits(s, {0, 1, 3, 4, 6, 7})) return -1;
  const int hour = Field(s, 0, 2), minute = Field(s, 3, 2), second = Field(s, 6, 2);
  // No lower bounds are needed, as two digits cannot give a negative number.
  return hour <= 23 && minute <= 59 && second <= 59 ? 0 : -1;
}

int checkNameString(char* s) { return CheckName(s, false); }
int checkCommandLineString(char* s) { return CheckName(s, true); }

void SetDateFromStr(DateTimeType* dt, const char* s) {
  dt->year = static_cast<std::int16_t>(Field(s, 0, 4));
  dt->month = static_cast<std::int8_t>(Field(s, 5, 2));
  dt->day = static_cast<std::int8_t>(Field(s, 8, 2));
}

void SetTimeFromStr(DateTimeType* dt, const char* s) {
  dt->hour = static_cast<std::int8_t>(Field(s, 0, 2));
  dt->minute = static_cast<std::int8_t>(Field(s, 3, 2));
  dt->second = static_cast<std::int8_t>(Field(s, 6, 2));
}

std::int16_t RemoveNewLine(char* s) {
  // Without a line end this is the index of the terminator, which is then just rewritten.
  const std::size_t at = std::strcspn(s, "\n\r");
  s[at] = '\0';
  return static_cast<std::int16_t>(at);
}

std::int16_t RemoveTrailingBlanks(char* s) {
  // Taken before the trim shortens `s`: "ab  " returns 3, and an empty string returns -1.
  const auto before = static_cast<std::int16_t>(std::strlen(s) - 1);
  RemoveTrailingSpaces(s);
  return before;
}
