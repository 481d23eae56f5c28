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

std::string Fast(double v, int width, int prec) {
  char buf[jexfmt::kMaxFixedChars];
  return std::string(buf, jexfmt::PutFixed(buf, v, width, prec));
}

std::string Printf(double v, int width, int prec) {
  char buf[jexfmt::kMaxFixedChars];
  std::snprintf(buf, sizeof buf, "%*.*f", width, prec, v);
  return buf;
}

struct Format {
  int width, prec;
};
// The exporters' and the report's formats, and the edges of the exact path.
constexpr Format kFormats[] = {{12, 3}, {10, 4}, {8, 1}, {7, 2}, {9, 3}, {0, 0}, {1, 9}, {20, 6}};

TEST(FixedFormat, MatchesPrintfOnRandomValuesOfEveryMagnitude) {
  std::mt19937_64 gen(12345);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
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
  char buf[jexfmt::kMaxFixedChars];
  return std::string(buf, jexfmt::PutFixedT<W, P>(buf, v));
}

void ExpectColumnsMatch(double v) {
  ASSERT_EQ((FastT<12, 3>(v)), Printf(v, 12, 3)) << v;
  ASSERT_EQ((FastT<10, 4>(v)), Printf(v, 10, 4)) << v;
  ASSERT_EQ((FastT<8, 1>(v)), Printf(v, 8, 1)) << v;
  ASSERT_EQ((FastT<7, 2>(v)), Printf(v, 7, 2)) << v;
  ASSERT_EQ((FastT<9, 3>(v)), Printf(v, 9, 3)) << v;
  ASSERT_EQ((FastT<14, 2>(v)), Printf(v, 14, 2)) << v;
}

TEST(FixedFormat, ColumnTemplatesMatchPrintf) {
  std::mt19937_64 gen(99);
  std::uniform_real_distribution<double> mant(-1.0, 1.0);
  std::uniform_int_distribution<int> exp10(-6, 10);
  for (int i = 0; i < 100000; ++i) ExpectColumnsMatch(mant(gen) * std::pow(10.0, exp10(gen)));
  // Every width of the whole part, both signs, values on and beside rounding ties.
  for (int digits = 0; digits <= 10; ++digits) {
    const double base = std::pow(10.0, digits);
    for (const double v : {base, base - 1, base - 0.5, base - 0.00005, base + 0.00049, base * 0.999999}) {
      ExpectColumnsMatch(v);
      ExpectColumnsMatch(-v);
    }
  }
  for (int k = -2000; k <= 2000; ++k) ExpectColumnsMatch(k / 64.0);
  const double inf = std::numeric_limits<double>::infinity();
  for (const double v : {0.0, -0.0, -1e-300, inf, -inf, std::nan(""), 99999999.9999, -9999.99995, 1e9})
    ExpectColumnsMatch(v);
}

TEST(FixedFormat, UnsignedColumnTemplatesMatchPrintf) {
  for (std::uint32_t v = 0; v < 200000; v = v < 1100 ? v + 1 : v * 3 / 2) {
    char a[32], b[32];
    std::snprintf(b, sizeof b, "%4u%2u%6u", v, v, v);
    char* p = jexfmt::PutUnsignedT<4>(a, v);
    p = jexfmt::PutUnsignedT<2>(p, v);
    p = jexfmt::PutUnsignedT<6>(p, v);
    ASSERT_EQ(std::string(a, p), b) << v;
  }
}

TEST(FixedFormat, MatchesPrintfOnScaledFloatsAsTheExportersFormThem) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  const double factors[] = {100.0, static_cast<double>(3.28084f), 0.1, 0.01, 1.0};
  int tested = 0;
  while (tested < 200000) {
    const std::uint32_t u = bits(gen);
    float f;
    std::memcpy(&f, &u, 4);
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
      const double v = k / 16.0 + (k % 3) * 0.5 / std::pow(10.0, p);
      ASSERT_EQ(Fast(v, 9, p), Printf(v, 9, p)) << v << " prec " << p;
      ASSERT_EQ(Fast(k * 0.125, 9, p), Printf(k * 0.125, 9, p));
    }
  }
}

TEST(FixedFormat, SpecialValuesAndEdgesOfTheFastPath) {
  const double inf = std::numeric_limits<double>::infinity();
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
      EXPECT_EQ(std::string(a, jexfmt::PutUnsigned(a, v, w)), b);
    }
  }
  const std::int64_t ivals[] = {0, 7, -1, -32768, 2147483647, INT64_MIN, INT64_MAX};
  for (const std::int64_t v : ivals) {
    for (const int w : {0, 2, 5, 10}) {
      char a[32], b[32];
      std::snprintf(b, sizeof b, "%*lld", w, static_cast<long long>(v));
      EXPECT_EQ(std::string(a, jexfmt::PutInt(a, v, w)), b);
    }
  }
}

}  // namespace
