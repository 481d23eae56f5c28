// Checks and converters for the fields of typed forms: dates as YYYY/MM/DD, times as
// HH:MM:SS, names, command lines; and two string trimmers. Positions count from 0.
#pragma once

#include <cstdint>

#include "util/datetime.h"

// 0 when `s` has at least 10 characters, '/' at 4 and 7, digits at the other eight of
// 0 to 9, a year of 1995 or later, a month of 1 to 12 and a day of 1 to 31 (whatever
// the month: 1995/02/31 passes); else -1.
int checkDateString(const char* s);
// 0 when `s` has at least 8 characters, ':' at 2 and 5, digits at 0, 1, 3, 4, 6, 7, an
// hour of 0 to 23 and a minute and second of 0 to 59; else -1.
int checkTimeString(const char* s);
// Cuts the trailing blanks of `s` in place. An empty result becomes a single blank and
// is valid (the buffer must hold 2 characters); otherwise 0 when every character is a
// letter, a digit or '_', else -1.
int checkNameString(char* s);
// As checkNameString, but blanks inside are valid too.
int checkCommandLineString(char* s);

// From a YYYY/MM/DD text: the year of characters 0-3, the month of 5-6 and the day of
// 8-9, each read as a decimal number on its own; the time of day stays.
void SetDateFromStr(DateTimeType* dt, const char* s);
// From an HH:MM:SS text: the hour of characters 0-1, the minute of 3-4, the second of
// 6-7; the date and the hundredths stay.
void SetTimeFromStr(DateTimeType* dt, const char* s);

// Ends `s` at its first line feed or carriage return; returns the index of the cut, or
// the length when there is none.
std::int16_t RemoveNewLine(char* s);
// Cuts the blanks at the end of `s`; returns the length before trimming minus 1.
std::int16_t RemoveTrailingBlanks(char* s);
