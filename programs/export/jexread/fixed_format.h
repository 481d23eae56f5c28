// Exact number formatting for the export tables, at the speed of the output. Each
// function writes what the printf format named beside it writes (C locale) and returns
// the end of what it wrote; nothing is terminated. The caller's buffer must hold the
// result: kMaxFixedChars for the fixed-point forms, 24 characters for the integers.
//
// Fixed point: values below 1e9 in magnitude with at most 9 decimals are scaled by
// 10^prec and rounded to nearest, ties to even, as printf rounds: in integers, or in
// floating point where the error bound shows that the rounding is the exact one (and
// otherwise in integers); all others, NaN and the infinities go through snprintf. The
// digits come from tables (four-digit groups) or from a few multiplications on all digits
// of a word at once. The templates fix width and precision at compile time for the
// tables' hot loops; the column classes at the end add what a column knows in advance (a
// float times a fixed factor, values that change slowly from line to line).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "util/byte_order.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jexport {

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

constexpr std::uint64_t kZeros8 = 0x3030303030303030ULL;   // "00000000"
constexpr std::uint64_t kBlanks8 = 0x2020202020202020ULL;  // eight blanks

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

// n / 2^shift rounded to nearest, ties to even, for 1 <= shift <= 63 and n < 2^63.
inline std::uint64_t RoundShift(std::uint64_t n, int shift) {
  const std::uint64_t half_less_one = (std::uint64_t{1} << (shift - 1)) - 1;
  return (n + half_less_one + ((n >> shift) & 1)) >> shift;
}

// The same as Scaled for at most three decimals, from the integers alone: v is m / 2^s
// with a 53-bit m, and m * 10^prec still fits 64 bits. For |v| < 1e9 (then s >= 23).
template <int Prec>
inline std::uint64_t ScaledDouble(double v, bool* negative) {
  static_assert(Prec >= 0 && Prec <= 3);
  const auto bits = std::bit_cast<std::uint64_t>(v);
  *negative = (bits >> 63) != 0;
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t mant =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (static_cast<std::uint64_t>(biased != 0) << 52);
  const int shift = 1075 - biased - (biased == 0 ? 1 : 0);  // subnormals: the least exponent
  // Below 2^-63 even the largest m * 10^prec (< 2^63) is less than half a unit.
  const std::uint64_t n = shift < 64 ? mant * kPow10[Prec] : 0;
  return RoundShift(n, shift < 64 ? shift : 63);
}

// The eight decimal digits of v (below 10^8) as values 0-9, the most significant first in
// memory order (little-endian), computed for all lanes at once.
inline std::uint64_t Digits8(std::uint32_t v) {
  const std::uint64_t hi = v / 10000, lo = v % 10000;
  std::uint64_t x = hi | (lo << 32);                                    // two 4-digit lanes
  std::uint64_t t = ((x * 10486) >> 20) & 0x0000007F0000007FULL;        // lane / 100
  x = t | ((x - 100 * t) << 16);                                        // four 2-digit lanes
  t = ((x * 103) >> 10) & 0x000F000F000F000FULL;                        // lane / 10
  x = t | ((x - 10 * t) << 8);                                          // eight digits
  return x;
}

// The four decimal digits of v (below 10^4), as Digits8 gives them.
inline std::uint32_t Digits4(std::uint32_t v) {
  const std::uint32_t hundreds = (v * 5243) >> 19;                       // v / 100
  std::uint32_t x = hundreds | ((v - 100 * hundreds) << 16);             // two 2-digit lanes
  const std::uint32_t tens = ((x * 103) >> 10) & 0x000F000FU;            // lane / 10
  return tens | ((x - 10 * tens) << 8);
}

// Writes N characters: v (below 10^(N-1) when `minus` is to have room, else below 10^N)
// right-aligned with blanks before it, and `minus` put just before its first digit.
// Nothing branches on the number of digits or the sign.
template <int N>
inline void RightAligned(char* out, std::uint32_t v, bool minus) {
  static_assert(N >= 1 && N <= 8);
  if constexpr (N <= 4) {
    const std::uint32_t digits = Digits4(v);
    const int zeros = __builtin_ctz(digits | (std::uint32_t{1} << 24)) / 8;  // the units digit counts
    const std::uint32_t blank = (std::uint32_t{1} << (8 * zeros)) - 1;
    std::uint32_t field = ((digits + 0x30303030U) & ~blank) | (0x20202020U & blank);
    field += static_cast<std::uint32_t>(minus ? '-' - ' ' : 0) << (8 * (zeros - 1) & 31);
    field >>= 8 * (4 - N);
    std::memcpy(out, &field, N);
  } else {
    const std::uint64_t digits = Digits8(v);
    const int zeros = __builtin_ctzll(digits | (std::uint64_t{1} << 56)) / 8;
    const std::uint64_t blank = (std::uint64_t{1} << (8 * zeros)) - 1;  // zeros <= 7
    std::uint64_t field = ((digits + kZeros8) & ~blank) | (kBlanks8 & blank);
    field += static_cast<std::uint64_t>(minus ? '-' - ' ' : 0) << (8 * (zeros - 1) & 63);
    field >>= 8 * (8 - N);
    std::memcpy(out, &field, N);
  }
}

// The texts of q / 10^4 for q < 10^8, by its whole part w and its decimals f: whole[w][neg]
// is the whole part right-aligned in five characters with its '-' (when neg) just before
// the first digit, then the point, in the low six bytes of a word (" -123." for -123);
// frac[f] the four decimals. whole[w][0] >> 8 is also "%4u" of w.
struct Decimal4Tables {
  std::uint64_t whole[10000][2];
  std::uint32_t frac[10000];
};
extern const Decimal4Tables kDecimal4;

// Writes "%Width.4f" of q / 10^4 for q < 10^8 from the tables.
template <int Width>
inline char* PutDecimal4(char* out, std::uint32_t q, bool negative) {
  static_assert(Width >= 10 && Width < 32);
  const std::uint32_t whole = q / 10000;
  const std::uint32_t frac = q - whole * 10000;
  if constexpr (Width > 10) std::memset(out, ' ', Width - 10);
  std::memcpy(out + Width - 10, &kDecimal4.whole[whole][negative ? 1 : 0], 8);
  std::memcpy(out + Width - 4, &kDecimal4.frac[frac], 4);  // over the last two bytes of the word
  return out + Width;
}

// The nearest integer of 0 <= x < 2^51, ties to even, exactly: adding 1.5 * 2^52 leaves
// no fraction bits, so the sum is rounded as the FPU rounds (to nearest, ties to even).
inline double NearestInteger(double x) {
  constexpr double kShifter = 6755399441055744.0;
  return (x + kShifter) - kShifter;
}

// Writes q / 10^Prec as "%Width.Precf" writes it, with '-' first when `negative`.
template <int Width, int Prec>
inline char* PutScaledT(char* out, std::uint64_t q, bool negative) {
  static_assert(Prec >= 0 && Prec <= 9 && Width < 32);
  constexpr std::uint64_t kScale = kPow10[Prec];
  // Four decimals and at most four whole digits (the velocity column): two table entries.
  if constexpr (Width >= 10 && Prec == 4) {
    if (q < 100000000) return PutDecimal4<Width>(out, static_cast<std::uint32_t>(q), negative);
  }
  // Eight digits or fewer in a field of ten or more: all digits from one conversion, the
  // last ten characters as one 8-byte and one 2-byte store.
  if constexpr (Width >= 10 && Prec >= 1 && Prec <= 6) {
    if (q < 100000000) {
      constexpr int kWhole = 8 - Prec;  // digit positions before the point
      const std::uint64_t raw = Digits8(static_cast<std::uint32_t>(q));
      const int zeros = __builtin_ctzll(raw | (std::uint64_t{1} << (8 * kWhole - 8))) / 8;
      const std::uint64_t blank = (std::uint64_t{1} << (8 * zeros)) - 1;
      const std::uint64_t ascii = raw + kZeros8;
      const std::uint64_t whole = ((ascii & ~blank) | (kBlanks8 & blank)) & ((std::uint64_t{1} << (8 * kWhole)) - 1);
      const std::uint64_t frac = ascii >> (8 * kWhole);
      // Ten characters: a blank, the whole digits, the point, the decimals.
      std::uint64_t head = ' ' | (whole << 8) | (std::uint64_t{'.'} << (8 * kWhole + 8));
      if constexpr (kWhole + 2 < 8) head |= frac << (8 * kWhole + 16);
      std::uint16_t tail;
      if constexpr (Prec >= 2)
        tail = static_cast<std::uint16_t>(frac >> (8 * (Prec - 2)));
      else
        tail = static_cast<std::uint16_t>('.' | (frac << 8));
      // The minus takes the blank just before the first digit (byte `zeros` of head).
      head += static_cast<std::uint64_t>(negative ? '-' - ' ' : 0) << (8 * zeros);
      if constexpr (Width > 10) std::memset(out, ' ', Width - 10);
      std::memcpy(out + Width - 10, &head, 8);
      std::memcpy(out + Width - 2, &tail, 2);
      return out + Width;
    }
  }
  // Whole digits that fit the field beside a sign, written without branches on the digit
  // count or the sign (they would be mispredicted on real data).
  constexpr int kRoom = Width - (Prec > 0 ? Prec + 1 : 0) - 1;
  if constexpr (kRoom >= 1 && kRoom <= 7) {
    if (q < kScale * kPow10[kRoom]) {
      const auto whole = static_cast<std::uint32_t>(q / kScale);
      RightAligned<kRoom + 1>(out, whole, negative);
      if constexpr (Prec > 0) {
        out[kRoom + 1] = '.';
        const std::uint64_t frac = (Digits8(static_cast<std::uint32_t>(q % kScale)) + kZeros8) >> (8 * (8 - Prec));
        std::memcpy(out + kRoom + 2, &frac, Prec);
      }
      return out + Width;
    }
  }
  return PutScaled(out, q, negative, Width, Prec);
}

}  // namespace detail

// printf("%Width.Precf", v).
template <int Width, int Prec>
inline char* PutFixedT(char* out, double v) {
  static_assert(Prec >= 0 && Prec <= 9 && Width < 32);
  if (!(std::fabs(v) < 1e9)) return detail::PutFixedSlow(out, v, Width, Prec);
  bool negative;
  std::uint64_t q;
  if constexpr (Prec <= 3)
    q = detail::ScaledDouble<Prec>(v, &negative);
  else
    q = detail::Scaled(v, detail::kPow10[Prec], &negative);
  return detail::PutScaledT<Width, Prec>(out, q, negative);
}

// printf("%Widthu", v).
template <int Width>
inline char* PutUnsignedT(char* out, std::uint32_t v) {
  static_assert(Width < 32);
  if constexpr (Width >= 1 && Width <= 8) {
    if (v < detail::kPow10[Width < 4 ? Width : 4]) {  // "%4u" of v from the table, cut or padded
      const std::uint64_t field = detail::kDecimal4.whole[v][0] >> 8;
      if constexpr (Width <= 4) {
        const auto cut = static_cast<std::uint32_t>(field >> (8 * (4 - Width)));
        std::memcpy(out, &cut, Width);
      } else {
        std::memset(out, ' ', Width - 4);
        const auto text = static_cast<std::uint32_t>(field);
        std::memcpy(out + Width - 4, &text, 4);
      }
      return out + Width;
    }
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

// A column of float values times a factor fixed for the run, each printed as
// printf("%Width.Precf", static_cast<double>(f) * static_cast<double>(factor)) prints it.
// factor * 10^Prec is exact in a double (24 + 14 significant bits), so f times it is the
// printed value times 10^Prec after a single rounding: unless that lies within its error
// of a half, it rounds to the same integer as the exact value.
template <int Width, int Prec>
class FloatProductColumn {
 public:
  static_assert(Prec >= 0 && Prec <= 4);

  explicit FloatProductColumn(float factor)
      : factor_(static_cast<double>(factor)), scaled_factor_(factor_ * static_cast<double>(detail::kPow10[Prec])) {}

  // Writes the three little-endian floats at p; 16 bytes from p must be readable. With
  // SSE2 the three are scaled and rounded side by side, as Put does each.
  [[gnu::always_inline]] char* Put3(char* out, const std::uint8_t* p) const {
#if defined(__SSE2__)
    if constexpr (Width >= 10 && Prec == 4) {
      const __m128 f = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
      const __m128d factor = _mm_set1_pd(scaled_factor_);
      const __m128d lo = _mm_mul_pd(_mm_cvtps_pd(f), factor);                   // f0, f1
      const __m128d hi = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), factor);  // f2 and what follows
      const __m128d abs = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF));
      const __m128d shifter = _mm_set1_pd(6755399441055744.0);
      const __m128d mag_lo = _mm_and_pd(lo, abs), mag_hi = _mm_and_pd(hi, abs);
      const __m128d near_lo = _mm_sub_pd(_mm_add_pd(mag_lo, shifter), shifter);
      const __m128d near_hi = _mm_sub_pd(_mm_add_pd(mag_hi, shifter), shifter);
      const __m128d limit = _mm_set1_pd(99999999.0), margin = _mm_set1_pd(0.5 - 2e-8);
      const __m128d ok_lo = _mm_and_pd(_mm_cmplt_pd(mag_lo, limit),
                                       _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(mag_lo, near_lo), abs), margin));
      const __m128d ok_hi = _mm_and_pd(_mm_cmplt_pd(mag_hi, limit),
                                       _mm_cmplt_pd(_mm_and_pd(_mm_sub_pd(mag_hi, near_hi), abs), margin));
      if ((_mm_movemask_pd(ok_lo) | (_mm_movemask_pd(ok_hi) << 2) | 8) == 15) {
        const __m128i q_lo = _mm_cvttpd_epi32(near_lo), q_hi = _mm_cvttpd_epi32(near_hi);
        const int signs = _mm_movemask_pd(lo) | (_mm_movemask_pd(hi) << 2);
        out = detail::PutDecimal4<Width>(out, static_cast<std::uint32_t>(_mm_cvtsi128_si32(q_lo)), (signs & 1) != 0);
        out = detail::PutDecimal4<Width>(out, static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_epi64(q_lo, 32))),
                                         (signs & 2) != 0);
        return detail::PutDecimal4<Width>(out, static_cast<std::uint32_t>(_mm_cvtsi128_si32(q_hi)), (signs & 4) != 0);
      }
    }
#endif
    out = Put(out, GetLeF32(p));
    out = Put(out, GetLeF32(p + 4));
    return Put(out, GetLeF32(p + 8));
  }

  char* Put(char* out, float f) const {
    const double scaled = static_cast<double>(f) * scaled_factor_;
    const double magnitude = std::fabs(scaled);
    // Below 10^8 the rounding error is under 2^-26 (NaN and the infinities fail the test).
    if (!(magnitude < 99999999.0)) return Other(out, f);
    const double nearest = detail::NearestInteger(magnitude);
    if (!(std::fabs(magnitude - nearest) < 0.5 - 2e-8)) return Other(out, f);
    const auto q = static_cast<std::uint32_t>(static_cast<std::int32_t>(nearest));
    const bool negative = std::signbit(scaled);  // -0.0 keeps its sign, as printf keeps it
    if constexpr (Width >= 10 && Prec == 4)
      return detail::PutDecimal4<Width>(out, q, negative);
    else
      return detail::PutScaledT<Width, Prec>(out, q, negative);
  }

 private:
  // Values that are large, near a tie, NaN or infinite: the general path.
  [[gnu::noinline]] char* Other(char* out, float f) const {
    return PutFixedT<Width, Prec>(out, static_cast<double>(f) * factor_);
  }

  double factor_;
  double scaled_factor_;
};

// A column of "%Width.Precf" (at most three decimals) whose whole part changes slowly
// from line to line, such as a time that grows by a sampling interval: the text of the
// whole part is kept from the previous line while it stays the same.
template <int Width, int Prec>
class SteadyFixedColumn {
 public:
  static_assert(Prec >= 1 && Prec <= 3 && Width < 32);

  char* Put(char* out, double v) {
    // Positive values whose whole part fits beside a sign; the rest (a sign, -0.0 too,
    // NaN) takes the general path.
    if (!(v < kLimit) || std::signbit(v)) return Other(out, v);
    const auto whole = static_cast<std::int64_t>(v);     // truncated: exact
    const double frac = v - static_cast<double>(whole);  // exact
    // frac * 10^Prec is off by at most one rounding, below 2^-43 here: unless it lies that
    // close to a half its rounding is the exact one.
    const double scaled = frac * static_cast<double>(kScale);
    const double nearest = detail::NearestInteger(scaled);
    if (!(std::fabs(scaled - nearest) < 0.5 - 1e-12)) return Other(out, v);
    const auto digits = static_cast<std::int32_t>(nearest);  // 0 to 10^Prec
    if (digits == static_cast<std::int32_t>(kScale)) return Other(out, v);  // the whole part carries
    if (whole != whole_) {
      whole_ = whole;
      detail::RightAligned<kRoom + 1>(head_, static_cast<std::uint32_t>(whole), false);
    }
    std::memcpy(out, head_, kRoom + 1);
    std::memcpy(out + kRoom + 1, &kFractions.text[digits], 4);  // the point, Prec digits, a byte more
    return out + Width;
  }

 private:
  static constexpr std::uint64_t kScale = detail::kPow10[Prec];
  static constexpr int kRoom = Width - Prec - 2;  // whole digits that fit beside a sign
  static_assert(kRoom >= 1 && kRoom <= 7);
  static constexpr double kLimit = static_cast<double>(detail::kPow10[kRoom]) - 1.0;

  [[gnu::noinline]] static char* Other(char* out, double v) { return PutFixedT<Width, Prec>(out, v); }

  // ".ddd" (the point and Prec digits) of every fraction, little-endian in a word.
  struct Fractions {
    std::uint32_t text[detail::kPow10[Prec]];
  };
  static constexpr Fractions MakeFractions() {
    Fractions f{};
    for (std::uint32_t i = 0; i < kScale; ++i) {
      std::uint32_t t = '.';
      std::uint32_t rest = i;
      for (int d = Prec; d >= 1; --d) {
        t |= static_cast<std::uint32_t>('0' + rest % 10) << (8 * d);
        rest /= 10;
      }
      f.text[i] = t;
    }
    return f;
  }
  static constexpr Fractions kFractions = MakeFractions();

  std::int64_t whole_ = -1;
  char head_[8] = {};
};

// The texts of a column of small integers known in advance (a byte in "%4u", a ratio
// computed from a byte): one table entry per value, copied as one word.
class SmallTextTable {
 public:
  // Entry `index` becomes text[0, n) (n at most 7).
  void Set(int index, const char* text, int n) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, static_cast<std::size_t>(n));
    entries_[index] = word | (static_cast<std::uint64_t>(n) << 56);
  }
  // Writes entry `index` and returns its end; 8 bytes of room are needed.
  char* Put(char* out, unsigned index) const {
    const std::uint64_t word = entries_[index];
    std::memcpy(out, &word, 8);
    return out + (word >> 56);
  }

 private:
  std::uint64_t entries_[256] = {};
};

}  // namespace jexport
