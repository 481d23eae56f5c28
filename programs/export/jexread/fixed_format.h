// Exact number formatting for the export tables, at the speed of the output. Each
// function writes what the printf format named beside it writes (C locale) and returns
// the end of what it wrote; nothing is terminated. The caller's buffer must hold the
// result: kMaxFixedChars for the fixed-point forms, 24 characters for the integers.
//
// Fixed point: values below 1e9 in magnitude with at most 9 decimals take an exact
// integer path (the binary value scaled by 10^prec and rounded to nearest, ties to even,
// as printf rounds); all others, NaN and the infinities go through snprintf. The
// templates fix width and precision at compile time for the tables' hot loops.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace jexfmt {

constexpr int kMaxFixedChars = 400;  // "%*.*f" of any double with width and precision <= 40

// printf("%*.*f", width, prec, v).
char* PutFixed(char* out, double v, int width, int prec);
// printf("%*u", width, v).
char* PutUnsigned(char* out, std::uint32_t v, int width);
// printf("%*lld", width, v).
char* PutInt(char* out, std::int64_t v, int width);

namespace detail {

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL,
                                    10000000000000000000ULL};

char* PutFixedSlow(char* out, double v, int width, int prec);
// Writes q / 10^prec with prec decimals (a '-' first when `negative`) right-aligned in
// `width`; out of line, for the fields that the fast forms do not cover.
char* PutScaled(char* out, std::uint64_t q, bool negative, int width, int prec);

inline int CountDigits(std::uint64_t v) {
  int n = 1;
  while (n < 20 && v >= kPow10[n]) ++n;
  return n;
}

// Writes exactly `n` decimal digits of v ending at `end` (leading zeros as needed).
inline void DigitsBackward(char* end, std::uint64_t v, int n) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  while (n >= 2) {
    const auto pair = static_cast<unsigned>(v % 100);
    v /= 100;
    end -= 2;
    end[0] = kPairs[2 * pair];
    end[1] = kPairs[2 * pair + 1];
    n -= 2;
  }
  if (n == 1) *--end = static_cast<char>('0' + v % 10);
}

inline char* Pad(char* out, int len, int width) {
  while (len < width) {
    *out++ = ' ';
    ++len;
  }
  return out;
}

// |v| * 10^prec rounded to nearest, ties to even, exactly, for |v| < 1e9 (`bits` are
// v's). Out of line: it is rarely needed and its registers would burden the fast path.
std::uint64_t ScaledExact(std::uint64_t bits, std::uint64_t pow10);

// The same, first in floating point: the product |v| * 10^prec is off by at most one
// rounding (a relative 2^-53), so unless its fraction lies that close to one half the
// rounding is the exact one; only then the exact integer path runs.
inline std::uint64_t Scaled(double v, std::uint64_t pow10, bool* negative) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  *negative = (bits >> 63) != 0;  // printf keeps the sign of -0.0 and of -0.0001
  const double t = std::fabs(v) * static_cast<double>(pow10);
  if (t < 4503599627370496.0) {  // 2^52: the integer part converts exactly, t - whole too
    const auto whole = static_cast<std::int64_t>(t);  // a signed conversion is one instruction
    const double frac = t - static_cast<double>(whole);
    if (std::fabs(frac - 0.5) > t * 4.5e-16 + 1e-300)
      return static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  }
  return ScaledExact(bits, pow10);
}

// The eight decimal digits of v (below 10^8) as ASCII, the most significant first in
// memory order (little-endian), computed for all lanes at once.
inline std::uint64_t Ascii8(std::uint32_t v) {
  const std::uint64_t hi = v / 10000, lo = v % 10000;
  std::uint64_t x = hi | (lo << 32);                                    // two 4-digit lanes
  std::uint64_t t = ((x * 10486) >> 20) & 0x0000007F0000007FULL;        // lane / 100
  x = t | ((x - 100 * t) << 16);                                        // four 2-digit lanes
  t = ((x * 103) >> 10) & 0x000F000F000F000FULL;                        // lane / 10
  x = t | ((x - 10 * t) << 8);                                          // eight digits
  return x;
}

// Writes N characters: v (below 10^(N-1) when `sign` is to have room, else below 10^N)
// right-aligned with blanks before it, and `minus` put just before its first digit.
// Nothing branches on the number of digits or the sign.
template <int N>
inline void RightAligned(char* out, std::uint32_t v, bool minus) {
  static_assert(N >= 1 && N <= 8);
  const std::uint64_t digits = Ascii8(v);
  // Leading zero digits (the units digit always counts).
  const int zeros = __builtin_ctzll(digits | (std::uint64_t{1} << 56)) / 8;
  const std::uint64_t blank = (std::uint64_t{1} << (8 * zeros)) - 1;  // zeros <= 7
  std::uint64_t field = ((digits + 0x3030303030303030ULL) & ~blank) | (0x2020202020202020ULL & blank);
  field |= static_cast<std::uint64_t>(minus ? '-' - ' ' : 0) << (8 * (zeros - 1) & 63);
  field >>= 8 * (8 - N);
  std::memcpy(out, &field, N);
}

}  // namespace detail

template <int Width, int Prec>
inline char* PutFixedT(char* out, double v) {
  static_assert(Prec >= 0 && Prec <= 9 && Width < 32);
  if (!(std::fabs(v) < 1e9)) return detail::PutFixedSlow(out, v, Width, Prec);
  bool negative;
  constexpr std::uint64_t kScale = detail::kPow10[Prec];
  const std::uint64_t q = detail::Scaled(v, kScale, &negative);
  // Eight digits or fewer in a field of ten or more: all digits from one conversion;
  // the usual case of the velocity and time columns.
  if constexpr (Width >= 10 && Prec >= 1 && Prec <= 7) {
    if (q < 100000000) {
      constexpr int kWhole = 8 - Prec;  // digit positions before the point
      const std::uint64_t raw = detail::Ascii8(static_cast<std::uint32_t>(q));
      const int zeros = __builtin_ctzll(raw | (std::uint64_t{1} << (8 * kWhole - 8))) / 8;
      const std::uint64_t blank = (std::uint64_t{1} << (8 * zeros)) - 1;
      std::uint64_t whole = ((raw + 0x3030303030303030ULL) & ~blank) | (0x2020202020202020ULL & blank);
      const std::uint64_t minus = negative ? '-' - ' ' : 0;
      whole |= (minus << ((8 * zeros - 8) & 63)) & (zeros > 0 ? ~std::uint64_t{0} : 0);
      static constexpr char kBlanks[32] = "                               ";
      std::memcpy(out, kBlanks, Width - 9);
      out[Width - 10] = static_cast<char>(' ' + (zeros == 0 ? minus : 0));
      std::memcpy(out + Width - 9, &whole, kWhole);
      out[Width - Prec - 1] = '.';
      const std::uint64_t frac = (raw + 0x3030303030303030ULL) >> (8 * kWhole);
      std::memcpy(out + Width - Prec, &frac, Prec);
      return out + Width;
    }
  }
  // Whole digits that fit the field beside a sign, written without branches on the digit
  // count or the sign (they would be mispredicted on real data).
  constexpr int kRoom = Width - (Prec > 0 ? Prec + 1 : 0) - 1;
  if constexpr (kRoom >= 1 && kRoom <= 7) {
    if (q < kScale * detail::kPow10[kRoom]) {
      const auto whole = static_cast<std::uint32_t>(q / kScale);
      detail::RightAligned<kRoom + 1>(out, whole, negative);
      if constexpr (Prec > 0) {
        out[kRoom + 1] = '.';
        const std::uint64_t frac =
            (detail::Ascii8(static_cast<std::uint32_t>(q % kScale)) + 0x3030303030303030ULL) >> (8 * (8 - Prec));
        std::memcpy(out + kRoom + 2, &frac, Prec);
      }
      return out + Width;
    }
  }
  return detail::PutScaled(out, q, negative, Width, Prec);
}

template <int Width>
inline char* PutUnsignedT(char* out, std::uint32_t v) {
  static_assert(Width < 32);
  if constexpr (Width >= 1 && Width <= 8) {
    if (v < detail::kPow10[Width]) {
      detail::RightAligned<Width>(out, v, false);
      return out + Width;
    }
  }
  const int digits = detail::CountDigits(v);
  out = detail::Pad(out, digits, Width);
  detail::DigitsBackward(out + digits, v, digits);
  return out + digits;
}

}  // namespace jexfmt
