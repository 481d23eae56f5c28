// The fast formatters against the C library's printf on many values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "programs/export/jexread/fixed_format.h"

namespace {

// Formats numbers with the jexport routines and compares the text, character by character, with
// what snprintf or a fixed string gives. Fast and FastT turn the run-time and compile-time
// formatters into strings, Printf gives the reference, and ExpectColumnsMatch sends one value
// through seven column shapes. The formatters return the end of their text, from which the strings
// are built and where a following column starts. The random generators have fixed seeds, so a
// failure repeats on the same build. SteadyFixedColumn gets whole sequences through one object, so
// that anything it keeps from earlier lines is tested too.
std::string Fast(double v, int width, int prec) {
  char buf[jexport::kMaxFixedChars];
  return std::string(buf, jexport::PutFixed(buf, v, width, prec));
}

std::string Printf(double v, int width, int prec) {
  char buf[jexport::kMaxFixedChars];
  // The buffer has to hold the longest reference and its NUL, or snprintf cuts the text. The 3e30f
  // factor further down times the largest float is about 1.02e69: 70 digits, a sign, the point and
  // 4 decimals make 76 characters.
  std::snprintf(buf, sizeof buf, "%*.*f", width, prec, v);
  return buf;
}

// As in printf, the width is a minimum: {1, 9} never pads, and {0, 0} gives neither padding nor a
// decimal point.
struct Format {
  int width, prec;
};
// The exporters' and the report's formats, and the edges of the exact path.
constexpr Format kFormats[] = {{12, 3}, {10, 4}, {8, 1}, {7, 2}, {9, 3}, {0, 0}, {1, 9}, {20, 6}};

TEST(FixedFormat, MatchesPrintfOnRandomValuesOfEveryMagnitude) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  // Drawing the exponent separately spreads the values over the decades; a plain uniform draw up
  // to 1e11 would hardly ever give a small number.
  std::uniform_int_distribution<int> exp10(-12, 11);
  for (const Format f : kFormats) {
    for (int i = 0; i < 60000; ++i) {
      const double v = mant(gen) * std::pow(10.0, exp10(gen));
      ASSERT_EQ(Fast(v, f.width, f.prec), Printf(v, f.width, f.prec)) << v;
    }
  }
}

// The compile-time forms of the tables' columns.
template <int W, int P>
std::string FastT(double v) {
  char buf[jexport::kMaxFixedChars];
  return std::string(buf, jexport::PutFixedT<W, P>(buf, v));
}

// The shapes are template arguments, so they are written out and cannot come from a loop over
// kFormats. A failed ASSERT leaves this helper only; the caller's loop goes on with the next
// value.
void ExpectColumnsMatch(double v) {
  // The extra parentheses keep the macro from splitting its arguments at the comma in <12, 3>.
  ASSERT_EQ((FastT<12, 3>(v)), Printf(v, 12, 3)) << v;
  ASSERT_EQ((FastT<10, 4>(v)), Printf(v, 10, 4)) << v;
  ASSERT_EQ((FastT<8, 1>(v)), Printf(v, 8, 1)) << v;
  ASSERT_EQ((FastT<7, 2>(v)), Printf(v, 7, 2)) << v;
  ASSERT_EQ((FastT<9, 3>(v)), Printf(v, 9, 3)) << v;
  ASSERT_EQ((FastT<14, 2>(v)), Printf(v, 14, 2)) << v;
  ASSERT_EQ((FastT<13, 4>(v)), Printf(v, 13, 4)) << v;
}

TEST(FixedFormat, ColumnTemplatesMatchPrintf) {
  std::mt19937_64 gen(99);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> exp10(-6, 10);
  for (int i = 0; i < 100000; ++i) ExpectColumnsMatch(mant(gen) * std::pow(10.0, exp10(gen)));
  // Every width of the whole part, both signs, values on and beside rounding ties.
  for (int digits = 0; digits <= 10; ++digits) {
    const double base = std::pow(10.0, digits);
    // For digits = 3, 999.99995 becomes 1000.000 at three decimals: the carry runs through the
    // whole part and adds a digit. For digits = 0, base - 1 is 0 and its negation is -0.0.
    for (const double v : {base, base - 1, base - 0.5, base - 0.00005, base + 0.00049, base * 0.999999}) {
      ExpectColumnsMatch(v);
      ExpectColumnsMatch(-v);
    }
  }
  // Sixty-fourths are exact in binary, so their ties are real: k = 8 is 0.125, exactly between
  // 0.12 and 0.13.
  for (int k = -2000; k <= 2000; ++k) ExpectColumnsMatch(k / 64.0);
  const double inf = std::numeric_limits<double>::infinity();
  // -1e-300 rounds to zero but keeps its minus sign, and 99999999.9999 outgrows the narrow
  // columns, which must widen and not cut.
  for (const double v : {0.0, -0.0, -1e-300, inf, -inf, std::nan(""), 99999999.9999, -9999.99995, 1e9})
    ExpectColumnsMatch(v);
}

TEST(FixedFormat, UnsignedColumnTemplatesMatchPrintf) {
  // Steps by one up to 1100, then by half as much again (1100, 1650, 2475), so that lengths up to
  // six digits are met in few rounds.
  for (std::uint32_t v = 0; v < 200000; v = v < 1100 ? v + 1 : v * 3 / 2) {
    char a[32], b[32];
    std::snprintf(b, sizeof b, "%4u%2u%6u", v, v, v);
    // Each call starts where the last one ended. From 100 on, the value is wider than the middle
    // column and pushes the third to the right.
    char* p = jexport::PutUnsignedT<4>(a, v);
    p = jexport::PutUnsignedT<2>(p, v);
    p = jexport::PutUnsignedT<6>(p, v);
    ASSERT_EQ(std::string(a, p), b) << v;
  }
}

TEST(FixedFormat, MatchesPrintfOnScaledFloatsAsTheExportersFormThem) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  // The cast keeps the float's rounding of 3.28084; a double literal would be a slightly different
  // factor.
  const double factors[] = {100.0, static_cast<double>(3.28084f), 0.1, 0.01, 1.0};
  int tested = 0;
  while (tested < 200000) {
    const std::uint32_t u = bits(gen);
    float f;
    std::memcpy(&f, &u, 4);
    // Random bits may form NaN, infinity or huge values. Skipped draws do not raise tested, so the
    // five factors still get 40000 values each.
    if (!std::isfinite(f) || std::fabs(f) > 1e6f) continue;
    const double v = static_cast<double>(f) * factors[tested % 5];
    ASSERT_EQ(Fast(v, 10, 4), Printf(v, 10, 4)) << v;
    ASSERT_EQ(Fast(v, 8, 1), Printf(v, 8, 1)) << v;
    ExpectColumnsMatch(v);
    ++tested;
  }
}

TEST(FixedFormat, RoundsExactTiesAsPrintfDoes) {
  // Binary fractions that lie exactly half-way between two printed values.
  for (int k = -4000; k <= 4000; ++k) {
    for (int p = 0; p <= 4; ++p) {
      // The second term moves two of every three values by half or a whole unit of the last
      // printed place: k = 16, p = 0 gives 1 + 0.5 = 1.5, a tie. For p > 0 the shift is not exact
      // in binary, so the sum may fall just beside a tie.
      const double v = k / 16.0 + (k % 3) * 0.5 / std::pow(10.0, p);
      ASSERT_EQ(Fast(v, 9, p), Printf(v, 9, p)) << v << " prec " << p;
      ASSERT_EQ(Fast(k * 0.125, 9, p), Printf(k * 0.125, 9, p));
    }
  }
}

TEST(FixedFormat, ColumnTemplatesRoundExactTiesAsPrintfDoes) {
  for (int k = -12000; k <= 12000; ++k) {
    ExpectColumnsMatch(k / 2048.0);
    // Adding 0.0625 keeps a tie at three decimals while the whole part grows to about 6000: k = 1
    // gives 0.5625, between 0.562 and 0.563.
    ExpectColumnsMatch(k * 0.5 + 0.0625);
  }
}

std::string Product(jexport::FloatProductColumn<10, 4>& column, float f) {
  char buf[jexport::kMaxFixedChars];
  return std::string(buf, column.Put(buf, f));
}

TEST(FloatProductColumn, MatchesPrintfOfTheDoubleProduct) {
  const float inf = std::numeric_limits<float>::infinity();
  // (Not a NaN factor: which NaN a product of two NaNs gives is up to the compiler.)
  const float factors[] = {100.0f, 3.28084f, 1.0f, 0.1f, -2.5f, 0.0f, -0.0f, 1e-30f, 3e30f, 1e-40f, inf};
  std::mt19937 gen(2024);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> typical(-3.0f, 3.0f);
  for (const float factor : factors) {
    jexport::FloatProductColumn<10, 4> column(factor);
    auto check = [&](float f) {
      // Both factors are widened before multiplying. Two 24-bit significands give at most 48 bits,
      // which a double holds exactly, so the reference is rounded once, by printf. A float product
      // would be rounded twice.
      ASSERT_EQ(Product(column, f), Printf(static_cast<double>(f) * static_cast<double>(factor), 10, 4))
          << f << " * " << factor;
    };
    for (int i = 0; i < 10000; ++i) {
      const std::uint32_t u = bits(gen);
      float f;
      std::memcpy(&f, &u, 4);
      check(f);        // every class and magnitude
      check(typical(gen));  // the velocities of a probe
    }
    // Products on and beside the decimal ties, and the edges of the fast range.
    for (int k = 1; k <= 20; ++k) {
      // Odd m only: an even m over 2^k is the same number as m/2 over 2^(k-1), which a smaller k
      // covers. With factor 1, m = 1 and k = 5 give 0.03125, a tie at four decimals.
      for (int m = -401; m <= 401; m += 2) {
        const float f = std::ldexp(static_cast<float>(m), -k);
        check(f);
        check(std::nextafter(f, inf));
        check(std::nextafter(f, -inf));
      }
    }
    for (const float f : {0.0f, -0.0f, 1e-45f, -1e-45f, 1e-38f, 99.99995f, 999999.9f, 1e4f, -1e4f, 1e5f,
                          3.4e38f, -3.4e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN()})
      check(f);
  }
}

TEST(FloatProductColumn, ThreeAtOnceAsOneByOne) {
  std::mt19937 gen(77);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> typical(-300.0f, 300.0f);
  for (const float factor : {100.0f, 3.28084f}) {
    jexport::FloatProductColumn<10, 4> column(factor);
    for (int i = 0; i < 20000; ++i) {
      // Three values of mixed kinds (now and then one on a tie or not finite), then
      // four bytes of whatever follows them in the record.
      std::uint8_t rec[16];
      for (int k = 0; k < 4; ++k) {
        float f = typical(gen);
        const int kind = static_cast<int>(bits(gen) % 8);
        // The fourth value is always random bits: it stands for the bytes after the three floats,
        // which must not affect the text.
        if (kind == 0 || k == 3) {
          const std::uint32_t u = bits(gen);
          std::memcpy(&f, &u, 4);
        } else if (kind == 1) {
          // Multiples of 1/128 hit ties once scaled by 100: 1/128 becomes 0.78125, half-way
          // between 0.7812 and 0.7813.
          f = std::ldexp(static_cast<float>(bits(gen) % 2001) - 1000.0f, -7);
        }
        std::memcpy(rec + 4 * k, &f, 4);
      }
      std::string want;
      // The reference reads the floats back from the record bytes, as Put3 has to, and joins them
      // without a separator.
      for (int k = 0; k < 3; ++k) {
        float f;
        std::memcpy(&f, rec + 4 * k, 4);
        want += Printf(static_cast<double>(f) * static_cast<double>(factor), 10, 4);
      }
      char buf[3 * jexport::kMaxFixedChars];
      ASSERT_EQ(std::string(buf, column.Put3(buf, rec)), want);
    }
  }
}

// One column object serves all lines. The value grows by repeated addition, so it carries the same
// build-up of rounding errors as a running time would; computing first + i * step would test other
// values.
template <int W, int P>
void ExpectSteadyColumnMatches(double first, double step, int lines) {
  jexport::SteadyFixedColumn<W, P> column;
  double v = first;
  for (int i = 0; i < lines; ++i, v += step) {
    char buf[jexport::kMaxFixedChars];
    ASSERT_EQ(std::string(buf, column.Put(buf, v)), Printf(v, W, P)) << v << " step " << step;
  }
}

TEST(SteadyFixedColumn, AccumulatedTimesMatchPrintf) {
  // Times as the exporters accumulate them (the middle of each interval), from several
  // first samples, at rates whose steps are and are not binary fractions.
  for (const double rate : {25.0, 3.0, 1000.0, 1024.0, 2.0, 7.0, 0.1, 64.0}) {
    const double step = 1.0 / rate;
    for (const double first : {1.0, 1e6, 2e8}) {
      // For rate 25 the step is 0.04: first sample 1 starts at 0.02, and sample 1000000 at
      // 39999.98.
      const double start = (first - 1) * step + step / 2.0;
      ExpectSteadyColumnMatches<12, 3>(start, step, 20000);
      ExpectSteadyColumnMatches<9, 2>(start, step, 2000);
      ExpectSteadyColumnMatches<8, 1>(start, step, 2000);
    }
  }
  // Jumps back and forth, signs, ties and the edges of the kept whole part.
  jexport::SteadyFixedColumn<12, 3> column;
  const double inf = std::numeric_limits<double>::infinity();
  // The order matters, as one column sees all values in turn. 0.9999999 prints as 1.000, so the
  // printed whole part is not the value's own, and 5.5 follows infinities and a NaN, which must
  // leave nothing behind.
  for (const double v : {0.0, -0.0, 0.0005, 0.0625, 1.0625, -1.0625, 2.0625, 2.0625, 1e-300, -1e-300, 9999998.9995,
                         9999998.9994, 9999999.0, 9999999.5, 1e9, 12.9995, 13.0, 12.9995, 0.9999999, inf, -inf,
                         std::nan(""), 5.5, 5.4995, 5.0005}) {
    char buf[jexport::kMaxFixedChars];
    ASSERT_EQ(std::string(buf, column.Put(buf, v)), Printf(v, 12, 3)) << v;
  }
}

TEST(SmallTextTable, EntriesOfEveryLength) {
  jexport::SmallTextTable table;
  const char* texts[] = {"", "1", "12", "   7", "14201", "abcdef", "abcdefg"};
  for (int i = 0; i < 7; ++i) table.Set(i, texts[i], static_cast<int>(std::strlen(texts[i])));
  char buf[64];
  char* p = buf;
  // Going backwards puts each shorter entry right behind a longer one. The empty entry must add
  // nothing, and the leading spaces of "   7" must stay.
  for (int i = 6; i >= 0; --i) p = table.Put(p, static_cast<unsigned>(i));
  EXPECT_EQ(std::string(buf, p), "abcdefgabcdef14201   7121");
}

TEST(FixedFormat, SpecialValuesAndEdgesOfTheFastPath) {
  const double inf = std::numeric_limits<double>::infinity();
  // 1e9 - 0.5 is an exact tie at no decimals and carries into a tenth digit if rounded up.
  // 4.9e-324 is the smallest subnormal double.
  const double values[] = {0.0, -0.0, -0.00001, 0.00005, 0.5, 1.5, 2.5, -2.5, 1e9 - 0.5,
                           1e9, -1e9, 1e9 + 0.25, 1e15, 3.4e38 * 100.0, 4.9e-324, -4.9e-324,
                           2.2250738585072014e-308, inf, -inf, std::nan(""), -std::nan(""),
                           99.9995, 0.0005, 0.00049999999999999999, 123456789.987654321};
  for (const double v : values)
    for (const Format f : kFormats) EXPECT_EQ(Fast(v, f.width, f.prec), Printf(v, f.width, f.prec)) << v;
}

TEST(FixedFormat, IntegersMatchPrintf) {
  const std::uint32_t uvals[] = {0, 1, 9, 10, 99, 255, 999, 1000, 9999, 10000, 65535, 4294967295u};
  for (const std::uint32_t v : uvals) {
    for (const int w : {0, 2, 4, 6}) {
      char a[32], b[32];
      std::snprintf(b, sizeof b, "%*u", w, v);
      EXPECT_EQ(std::string(a, jexport::PutUnsigned(a, v, w)), b);
    }
  }
  // INT64_MIN has no positive counterpart in 64 bits, so its digits cannot be had by simply
  // negating it.
  const std::int64_t ivals[] = {0, 7, -1, -32768, 2147483647, INT64_MIN, INT64_MAX};
  for (const std::int64_t v : ivals) {
    for (const int w : {0, 2, 5, 10}) {
      char a[32], b[32];
      std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
      EXPECT_EQ(std::string(a, jexport::PutInt(a, v, w)), b);
    }
  }
}

}  // namespace
