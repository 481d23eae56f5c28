/*
 * Parses signed decimal numbers and widens real limits by a relative tolerance. Both parsers take
 * the sign themselves, insist on a digit before converting, and write *v only on success.
 */
#include "ui/graphics/dialog_numbers.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

constexpr double kTightFactor = 0.99999;
constexpr double kLooseFactor = 1.00001;

const char* SkipSpace(const char* s) {
  while (*s != '\0' && std::isspace(static_cast<unsigned char>(*s)) != 0) ++s;
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ParseDialogLong(const char* s, std::int32_t* v) {
  const char* p = SkipSpace(s);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!IsDigit(*p)) return false;
  // Accumulated as a negative number, which holds the lowest int32 too.
  constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
  std::int64_t value = 0;
  for (; IsDigit(*p); ++p) {
    value = value * 10 - (*p - '0');
    // Tested at each digit, so a long run of digits stops here before the 64-bit value can
    // overflow.
    if (value < kLowest) return false;
  }
  if (!negative) {
    value = -value;
    // "2147483648" passes the loop and is refused only here, while "-2147483648" is accepted.
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
  }
  *v = static_cast<std::int32_t>(value);
  return true;
}

bool ParseDialogDouble(const char* s, double* v) {
  const char* p = SkipSpace(s);
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // Digits, or a point and a digit: "nan", "inf" and the like are not numbers here.
  if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return false;
  // Without this test the conversion would stop at the x and report 0.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  double value = 0;
  // from_chars accepts no leading '+', so the sign has to be consumed beforehand.
  const auto [end, error] =
      std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  if (error != std::errc{} || end == p || !std::isfinite(value)) return false;
  *v = negative ? -value : value;
  return true;
}

// The tolerance scales with the limit: 100 gives 99.999, -100 gives -100.001, and a limit of 0
// gets none.
double RealLowerBound(double min) { return min >= 0 ? kTightFactor * min : kLooseFactor * min; }

double RealUpperBound(double max) { return max >= 0 ? kLooseFactor * max : kTightFactor * max; }
