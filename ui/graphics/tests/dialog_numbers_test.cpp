/*
 * Table tests for the number parsers behind dialog input and for the bounds that real input is
 * checked against. Both parsers take the number at the front of the text, after optional blanks,
 * and ignore what follows it. They answer whether a usable number was found and write the output
 * only in that case.
 */
#include "ui/graphics/dialog_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DialogNumbers, IntegersAreDecimalAndFitThirtyTwoBits) {
  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},          {"  12   ", true, 12},        {"12abc", true, 12},
      {"-5", true, -5},          {"+7", true, 7},             {"12.7", true, 12},
      {"0x10", true, 0},         {"007", true, 7},            {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
      {"2147483648", false, 0},  {"-2147483649", false, 0},   {"4294967297", false, 0},
      {"99999999999999999999", false, 0},                     {"abc", false, 0},
      {"", false, 0},            {"   ", false, 0},            {"-", false, 0},
      {"+ 5", false, 0},         {"- 5", false, 0},
  };
  for (const auto& c : cases) {
    // A value that no case expects: a refused text must leave it as it was, which the second check
    // confirms.
    std::int32_t v = 4711;
    EXPECT_EQ(ParseDialogLong(c.text, &v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 4711) << '"' << c.text << '"';
  }
}

TEST(DialogNumbers, RealsAreFiniteDecimals) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"12.5", true, 12.5},   {"  -2  ", true, -2.0}, {"12abc", true, 12.0},
      {"50.0004", true, 50.0004}, {".5", true, 0.5},  {"-.5", true, -0.5},
      {"1e3", true, 1000.0},  {"1.5E-2", true, 0.015}, {"+3", true, 3.0},
      {"1e", true, 1.0},      {"5.", true, 5.0},      {"0", true, 0.0},
      {"nan", false, 0},      {"NAN", false, 0},      {"-nan", false, 0},
      {"inf", false, 0},      {"-Infinity", false, 0}, {"0x1p3", false, 0},
      {"0X10", false, 0},     {"-0x1", false, 0},     {"1e999", false, 0},
      {"-1e999", false, 0},   {"abc", false, 0},      {"", false, 0},
      {".", false, 0},        {"-", false, 0},        {"e5", false, 0},
  };
  for (const auto& c : cases) {
    double v = 47.11;
    // Hexadecimal is refused here, while the integer parser reads 0x10 as the 0 before the x. An
    // unfinished exponent is dropped, so 1e gives 1.
    EXPECT_EQ(ParseDialogDouble(c.text, &v), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(v, c.ok ? c.value : 47.11) << '"' << c.text << '"';
  }
}

TEST(DialogNumbers, RealLimitsHaveATolerance) {
  // The inputs in `in` must pass and those in `out` must fail. The slack differs with the limit:
  // 50.0004 passes a Max of 50, but -1.9999 fails a Max of -2. The negative Max matters because
  // multiplying -2 by a factor above 1 would lower the bound and refuse -2 itself.
  const struct {
    double min, max;
    double in[3];
    double out[2];
  } cases[] = {
      {-2.0, 50.0, {-2.0, 50.0, 50.0004}, {-2.001, 50.001}},
      {0.1, 25.0, {0.1, 0.099999, 25.0002}, {0.0999, 25.001}},
      {-10.0, -2.0, {-10.0, -2.0, -1.99999}, {-10.001, -1.9999}},  // a negative Max
      {0.0, 60.0, {0.0, 60.0, 30.0}, {-0.0001, 60.001}},
  };
  for (const auto& c : cases) {
    const double lo = RealLowerBound(c.min), hi = RealUpperBound(c.max);
    for (double v : c.in) EXPECT_TRUE(v >= lo && v <= hi) << v << " in " << c.min << ".." << c.max;
    for (double v : c.out) EXPECT_FALSE(v >= lo && v <= hi) << v << " in " << c.min << ".." << c.max;
  }
}

}  // namespace
