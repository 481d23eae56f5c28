// Numeric arguments read as "%d" / "%ld" read them, with overflow refused.
#include <gtest/gtest.h>

#include "programs/export/jexread/args.h"

namespace {

using jexport::Scan;

// Feeds a table of texts to ScanDecimal within 32-bit limits, then tries the edges of the 16-bit
// and 64-bit ranges. Leading blanks, a sign and trailing text are accepted, while a sign without a
// digit right after it is no number.
TEST(ScanDecimal, ReadsAsScanfAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* text;
    Scan result;
    std::int64_t value;
  };
  const Case cases[] = {
      {"7", Scan::kConverted, 7},          {"  12x", Scan::kConverted, 12},
      {"+5", Scan::kConverted, 5},         {"-1", Scan::kConverted, -1},
      {"0x10", Scan::kConverted, 0},       {"x", Scan::kNoNumber, 0},
      {"", Scan::kNoNumber, 0},            {"-", Scan::kNoNumber, 0},
      {"+ 1", Scan::kNoNumber, 0},         {"2147483647", Scan::kConverted, 2147483647},
      {"2147483648", Scan::kOutOfRange, 0}, {"-2147483648", Scan::kConverted, -2147483648LL},
      {"-2147483649", Scan::kOutOfRange, 0}, {"99999999999999999999999", Scan::kOutOfRange, 0},
      {"000000000000000000000000042", Scan::kConverted, 42},
  };
  for (const Case& c : cases) {
    // Starting from 0 for each case shows that a refused text leaves no partial value behind.
    std::int64_t v = 0;
    EXPECT_EQ(jexport::ScanDecimal(c.text, INT32_MIN, INT32_MAX, &v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  std::int64_t v = 0;
  EXPECT_EQ(jexport::ScanDecimal("32768", INT16_MIN, INT16_MAX, &v), Scan::kOutOfRange);
  // The magnitude of INT64_MIN is one more than INT64_MAX, so it cannot be read as a positive
  // number and negated afterwards.
  EXPECT_EQ(jexport::ScanDecimal("-9223372036854775808", INT64_MIN, INT64_MAX, &v), Scan::kConverted);
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_EQ(jexport::ScanDecimal("9223372036854775808", INT64_MIN, INT64_MAX, &v), Scan::kOutOfRange);
}

}  // namespace
