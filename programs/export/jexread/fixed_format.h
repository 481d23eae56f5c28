// Exact number formatting for the export tables, at the speed of the output. Each
// function writes what the printf format named beside it writes (C locale) and returns
// the end of what it wrote; nothing is terminated. The caller's buffer must hold the
// result: kMaxFixedChars for PutFixed, 24 characters for the integer forms.
#pragma once

#include <cstdint>

namespace jexfmt {

constexpr int kMaxFixedChars = 400;  // "%*.*f" of any double with width and precision <= 40

// printf("%*.*f", width, prec, v). Values below 1e9 in magnitude with prec <= 9 take an
// exact integer path; all others (and NaN, infinities) go through snprintf.
char* PutFixed(char* out, double v, int width, int prec);

// printf("%*u", width, v).
char* PutUnsigned(char* out, std::uint32_t v, int width);

// printf("%*lld", width, v).
char* PutInt(char* out, std::int64_t v, int width);

}  // namespace jexfmt
