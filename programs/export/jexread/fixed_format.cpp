#include "programs/export/jexread/fixed_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace jexfmt {
namespace {

__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t kPow10[] = {1,         10,         100,         1000,
                                    10000,     100000,     1000000,     10000000,
                                    100000000, 1000000000};

// Writes the decimal digits of v (at least `min_digits`) into the end of tmp; returns the
// first digit.
char* Digits(char* end, std::uint64_t v, int min_digits) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
    --min_digits;
  } while (v != 0 || min_digits > 0);
  return p;
}

char* Pad(char* out, int used, int width) {
  for (; used < width; ++used) *out++ = ' ';
  return out;
}

char* Slow(char* out, double v, int width, int prec) {
  char buf[kMaxFixedChars + 1];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", width, prec, v);
  if (n < 0) n = 0;
  if (n > kMaxFixedChars) n = kMaxFixedChars;
  std::memcpy(out, buf, static_cast<std::size_t>(n));
  return out + n;
}

}  // namespace

char* PutFixed(char* out, double v, int width, int prec) {
  if (prec < 0 || prec > 9 || !(std::fabs(v) < 1e9)) return Slow(out, v, width, prec);

  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  const bool negative = (bits >> 63) != 0;  // printf keeps the sign of -0.0 and of -0.0001
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  int shift;  // |v| = mant / 2^shift; below 1e9 the shift is at least 23
  if (biased == 0) {
    shift = 1074;
  } else {
    mant |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }

  // q = |v| * 10^prec rounded to nearest, ties to even, exactly as printf rounds.
  std::uint64_t q;
  if (mant == 0) {
    q = 0;
  } else if (shift > 100) {
    q = 0;  // mant * 10^9 < 2^83, far below half a unit
  } else {
    const U128 n = static_cast<U128>(mant) * kPow10[prec];
    const U128 whole = n >> shift;
    const U128 rest = n - (whole << shift);
    const U128 half = static_cast<U128>(1) << (shift - 1);
    q = static_cast<std::uint64_t>(whole);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  }

  char tmp[32];
  char* end = tmp + sizeof tmp;
  char* p = end;
  if (prec > 0) {
    p = Digits(end, q % kPow10[prec], prec);
    *--p = '.';
  }
  p = Digits(p, q / kPow10[prec], 1);
  if (negative) *--p = '-';
  const int len = static_cast<int>(end - p);
  out = Pad(out, len, width);
  std::memcpy(out, p, static_cast<std::size_t>(len));
  return out + len;
}

char* PutUnsigned(char* out, std::uint32_t v, int width) {
  char tmp[24];
  char* end = tmp + sizeof tmp;
  char* p = Digits(end, v, 1);
  const int len = static_cast<int>(end - p);
  out = Pad(out, len, width);
  std::memcpy(out, p, static_cast<std::size_t>(len));
  return out + len;
}

char* PutInt(char* out, std::int64_t v, int width) {
  char tmp[24];
  char* end = tmp + sizeof tmp;
  const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  char* p = Digits(end, mag, 1);
  if (v < 0) *--p = '-';
  const int len = static_cast<int>(end - p);
  out = Pad(out, len, width);
  std::memcpy(out, p, static_cast<std::size_t>(len));
  return out + len;
}

}  // namespace jexfmt
