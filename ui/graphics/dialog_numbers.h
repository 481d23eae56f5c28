// Numbers as the parameter dialogs read them from a field's text, and the tolerances of
// their real limits. Pure functions.
#pragma once

#include <cstdint>

// A decimal integer as "%ld" reads one: leading white space, a sign, digits; whatever
// follows is left alone ("12abc" gives 12). False, *v unchanged, when there are no
// digits or the number lies outside 32 bits ("4294967297" does not wrap to 1).
bool ParseDialogLong(const char* s, std::int32_t* v);

// A decimal real as "%lg" reads one ("12abc" gives 12, "1e3" 1000), but only a finite
// decimal number: "nan", "inf", hexadecimal ("0x1p3") and numbers beyond the double
// range give false, *v unchanged.
bool ParseDialogDouble(const char* s, double* v);

// The limits a real must keep: 0.00001 of the limit's size outside it, on either side of
// zero (0.99999 x Min for Min >= 0, 1.00001 x Min below; 1.00001 x Max for Max >= 0,
// 0.99999 x Max below, so that a negative Max itself is accepted).
double RealLowerBound(double min);
double RealUpperBound(double max);
