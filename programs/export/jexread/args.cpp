/*
 * Converts the number at the start of a string by collecting an unsigned magnitude first, then
 * applying the sign and the caller's limits.
 */
#include "programs/export/jexread/args.h"

namespace jexport {

Scan ScanDecimal(const char* text, std::int64_t lo, std::int64_t hi, std::int64_t* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return Scan::kNoNumber;
  // Accumulate the magnitude with a ceiling well above any 64-bit bound we are given.
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 63;
  std::uint64_t mag = 0;
  bool too_big = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (!too_big) {
      mag = mag * 10 + static_cast<std::uint64_t>(*p - '0');
      if (mag > kCeiling) too_big = true;
    }
  }
  if (too_big) return Scan::kOutOfRange;
  std::int64_t v;
  if (negative) {
    // Magnitude 2^63 has no positive int64_t counterpart, so it maps straight to INT64_MIN instead
    // of being cast and negated; without the minus sign it is refused below.
    v = mag == kCeiling ? INT64_MIN : -static_cast<std::int64_t>(mag);
  } else {
    if (mag == kCeiling) return Scan::kOutOfRange;
    v = static_cast<std::int64_t>(mag);
  }
  if (v < lo || v > hi) return Scan::kOutOfRange;
  *value = v;
  return Scan::kConverted;
}

}  // namespace jexport
