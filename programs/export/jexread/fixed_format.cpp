/*
 * Number formatting that is not inlined, together with the table of four-digit texts used by the
 * header's templates. A fixed-point value becomes an integer scaled by 10^prec, is split at the
 * point, and is written backward from the end of its field. Values outside the scaled range go to
 * snprintf instead.
 */
#include "programs/export/jexread/fixed_format.h"

#include <cstdio>

namespace jexport {
namespace {

constexpr detail::Decimal4Tables MakeDecimal4() {
  detail::Decimal4Tables t{};
  for (std::uint32_t v = 0; v < 10000; ++v) {
    char field[8] = {' ', ' ', ' ', ' ', ' ', '.', 0, 0};
    int at = 4;
    std::uint32_t rest = v;
    // The body runs once even for v = 0, which gives "0". Afterwards `at` is the blank before the
    // first digit: 1 for 123, and 0 for 9999, so a minus still has room.
    do {
      field[at--] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    for (int neg = 0; neg < 2; ++neg) {
      std::uint64_t word = 0;
      for (int i = 0; i < 8; ++i) {
        const char c = neg != 0 && i == at ? '-' : field[i];
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
      }
      t.whole[v][neg] = word;
    }
    std::uint32_t frac = 0;
    for (int i = 0, div = 1000; i < 4; ++i, div /= 10)
      frac |= static_cast<std::uint32_t>('0' + v / div % 10) << (8 * i);
    t.frac[v] = frac;
  }
  return t;
}

}  // namespace

constinit const detail::Decimal4Tables detail::kDecimal4 = MakeDecimal4();

std::uint64_t detail::ScaledExact(std::uint64_t bits, std::uint64_t pow10) {
  __extension__ typedef unsigned __int128 U128;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mant = bits & ((std::uint64_t{1} << 52) - 1);
  int shift;  // |v| = mant / 2^shift; below 1e9 the shift is at least 23
  if (biased == 0) {
    shift = 1074;
  } else {
    mant |= std::uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  // This return also keeps the shifts below under 128 bits, beyond which they would be undefined.
  if (mant == 0 || shift > 100) return 0;  // mant * 10^9 < 2^83: far below half a unit
  const U128 n = static_cast<U128>(mant) * pow10;
  const U128 whole = n >> shift;
  const U128 rest = n - (whole << shift);
  const U128 half = static_cast<U128>(1) << (shift - 1);
  auto q = static_cast<std::uint64_t>(whole);
  // For 2.5 with no decimals, whole is 2 and rest equals half, so the even 2 stays; 3.5 becomes 4.
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return q;
}

char* detail::PutFixedSlow(char* out, double v, int width, int prec) {
  char buf[kMaxFixedChars + 1];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", width, prec, v);
  if (n < 0) n = 0;
  // snprintf returns the length it wanted, which can exceed what buf holds.
  if (n > kMaxFixedChars) n = kMaxFixedChars;
  std::memcpy(out, buf, static_cast<std::size_t>(n));
  return out + n;
}

char* PutFixed(char* out, double v, int width, int prec) {
  // The negated test sends NaN to the slow path too. Within these limits q stays at or below
  // 10^18, which fits 64 bits.
  if (prec < 0 || prec > 9 || !(std::fabs(v) < 1e9)) return detail::PutFixedSlow(out, v, width, prec);
  bool negative;
  const std::uint64_t q = detail::Scaled(v, detail::kPow10[prec], &negative);
  return detail::PutScaled(out, q, negative, width, prec);
}

char* detail::PutScaled(char* out, std::uint64_t q, bool negative, int width, int prec) {
  const std::uint64_t pow10 = detail::kPow10[prec];
  const std::uint64_t whole = q / pow10;
  const int digits = detail::CountDigits(whole);
  // For q = 1234, prec 2, negative and width 8, len is 1 + 2 + 3 = 6, so two blanks precede
  // "-12.34".
  const int len = (negative ? 1 : 0) + digits + (prec > 0 ? 1 + prec : 0);
  out = detail::Pad(out, len, width);
  char* const end = out + len;
  char* p = end;
  if (prec > 0) {
    detail::DigitsBackward(p, q % pow10, prec);
    p -= prec;
    *--p = '.';
  }
  detail::DigitsBackward(p, whole, digits);
  if (negative) out[0] = '-';
  return end;
}

char* PutUnsigned(char* out, std::uint32_t v, int width) {
  const int digits = detail::CountDigits(v);
  out = detail::Pad(out, digits, width);
  detail::DigitsBackward(out + digits, v, digits);
  return out + digits;
}

char* PutInt(char* out, std::int64_t v, int width) {
  // Negating as unsigned keeps the lowest int64 value defined; its magnitude is 2^63.
  const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  const int digits = detail::CountDigits(mag);
  const int len = digits + (v < 0 ? 1 : 0);
  out = detail::Pad(out, len, width);
  if (v < 0) out[0] = '-';
  detail::DigitsBackward(out + len, mag, digits);
  return out + len;
}

}  // namespace jexport
