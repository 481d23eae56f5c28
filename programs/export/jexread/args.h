// Conversion of the exporters' numeric arguments, as the C library's "%d" and "%ld"
// conversions read them, but refusing a number that does not fit instead of leaving the
// result undefined.
#pragma once

#include <cstdint>

namespace jexport {

enum class Scan { kConverted, kNoNumber, kOutOfRange };

// Reads a decimal integer from the start of `text` as sscanf's "%d" does: leading white
// space skipped, an optional sign, at least one digit; what follows the digits is
// ignored ("12x" gives 12). A number outside [lo, hi] gives kOutOfRange and leaves
// *value unchanged, as does kNoNumber.
Scan ScanDecimal(const char* text, std::int64_t lo, std::int64_t hi, std::int64_t* value);

}  // namespace jexport
