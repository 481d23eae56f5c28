/*
 * Converts calendar time between fields, stored bytes, a count of seconds since 1980 and text. The
 * two conversions to and from seconds are built on CUM_MONTH_DAYS, a table for common years, and
 * each adds or removes the leap day itself; a change to one must be matched in the other.
 * GetJulianDay is the difference of two such counts, and the byte functions for date and time
 * reuse those for the date alone.
 */
#include "util/datetime.h"

#include <cstdio>

#include "util/byte_order.h"

namespace {

using namespace date_time_layout;

// CUM_MONTH_DAYS[m], or 0 for a month outside the table.
std::uint32_t DaysBefore(int month) {
  return (month >= 0 && month <= 12) ? static_cast<std::uint32_t>(CUM_MONTH_DAYS[month]) : 0;
}

}  // namespace

const std::int16_t CUM_MONTH_DAYS[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

void DateToBytes(const DateType& d, std::uint8_t* bytes) {
  PutLeI16(bytes + kYear, d.year);
  bytes[kDay] = static_cast<std::uint8_t>(d.day);
  bytes[kMonth] = static_cast<std::uint8_t>(d.month);
}

DateType DateFromBytes(const std::uint8_t* bytes) {
  DateType d;
  d.year = GetLeI16(bytes + kYear);
  d.day = static_cast<std::int8_t>(bytes[kDay]);
  d.month = static_cast<std::int8_t>(bytes[kMonth]);
  return d;
}

void DateTimeToBytes(const DateTimeType& dt, std::uint8_t* bytes) {
  // The braces fill DateType by position, so the order must stay year, day, month.
  DateToBytes({dt.year, dt.day, dt.month}, bytes);
  bytes[kMinute] = static_cast<std::uint8_t>(dt.minute);
  bytes[kHour] = static_cast<std::uint8_t>(dt.hour);
  bytes[kSec100] = static_cast<std::uint8_t>(dt.sec100);
  bytes[kSecond] = static_cast<std::uint8_t>(dt.second);
}

DateTimeType DateTimeFromBytes(const std::uint8_t* bytes) {
  const DateType d = DateFromBytes(bytes);
  DateTimeType dt;
  dt.year = d.year;
  dt.day = d.day;
  dt.month = d.month;
  dt.minute = static_cast<std::int8_t>(bytes[kMinute]);
  dt.hour = static_cast<std::int8_t>(bytes[kHour]);
  dt.sec100 = static_cast<std::int8_t>(bytes[kSec100]);
  dt.second = static_cast<std::int8_t>(bytes[kSecond]);
  return dt;
}

std::int32_t ConvertDateTimeToSeconds(const DateTimeType& dt) {
  // Unsigned 32-bit arithmetic: wraps as the 32-bit original did, without undefined
  // behaviour for fields far outside the time base.
  const int year = dt.year;
  // Days from 1980-01-01, counted from 0. For 1997-03-05: 17 * 365 + 59 + 5 - 1 = 6268, and the 5
  // leap days added below make 6273.
  std::uint32_t days = static_cast<std::uint32_t>(year - 1980) * 365u + DaysBefore(dt.month) +
                       static_cast<std::uint32_t>(dt.day) - 1u;
  // Leap days of the years before this one: 1 for 1981 to 1984, 2 from 1985. The year's own leap
  // day follows separately, as it counts only after February.
  if (year > 1980) days += static_cast<std::uint32_t>((year - 1981) / 4 + 1);
  if (year % 4 == 0 && dt.month > 2) days += 1;
  const std::uint32_t s = days * 86400u + static_cast<std::uint32_t>(dt.hour) * 3600u +
                          static_cast<std::uint32_t>(dt.minute) * 60u +
                          static_cast<std::uint32_t>(dt.second);
  return static_cast<std::int32_t>(s);
}

// Expects s of 0 or more, since / and % would give negative fields for a negative count.
void ConvertSecondsToDateTime(DateTimeType& dt, std::int32_t s) {
  dt.sec100 = 0;
  dt.second = static_cast<std::int8_t>(s % 60);
  dt.minute = static_cast<std::int8_t>((s / 60) % 60);
  dt.hour = static_cast<std::int8_t>((s / 3600) % 24);
  std::int32_t d = s / 86400;
  // A cycle is 366 + 3 * 365 = 1461 days. Day 6273 is 4 cycles, so 1996, and 429 days; 429 - 366 =
  // 63 moves the year to 1997, with 63 as the day of the year from 0.
  std::int32_t year = (d / 1461) * 4 + 1980;
  d %= 1461;  // day within the four-year cycle that begins with a leap year
  if (d >= 366) {
    year += (d - 366) / 365 + 1;
    d = (d - 366) % 365;
  }
  // d is the day of the year from 0; estimate the month, then correct it once.
  int m = static_cast<int>(d / 31 + 1);
  const bool leap = year % 4 == 0;
  if (!leap) {
    d += 1;
    // The estimate is right or one month low. For 1 April, day 90 from 0 gives month 3; d is now
    // 91, above the 90 days before April, so m becomes 4. Past 341 the estimate is already 12, and
    // DaysBefore(13), being 0, would push it to 13.
    if (d >= 60 && d <= 341 && static_cast<std::int32_t>(DaysBefore(m + 1)) < d) m += 1;
  } else {
    // Here d still counts from 0, which makes up for the leap day the table lacks. 29 February is
    // d 59 and stays in month 2; 1 March is d 60, above 59, and moves to month 3.
    if (d > 59 && m < 12 && static_cast<std::int32_t>(DaysBefore(m + 1)) < d) m += 1;
    d += 1;
  }
  dt.year = static_cast<std::int16_t>(year);
  dt.month = static_cast<std::int8_t>(m);
  std::int32_t day = d - static_cast<std::int32_t>(DaysBefore(m));
  if (leap && m > 2) day -= 1;
  dt.day = static_cast<std::int8_t>(day);
}

std::int16_t GetJulianDay(const DateTimeType& dt) {
  DateTimeType first;
  first.year = dt.year;
  // `first` keeps its defaults of 1 January, 00:00:00. The division drops the time of day: noon on
  // 1 February is 31.5 days on, so 31 + 1 = 32.
  const std::int32_t diff = ConvertDateTimeToSeconds(dt) - ConvertDateTimeToSeconds(first);
  return static_cast<std::int16_t>(diff / 86400 + 1);
}

void MakeDateStr(const DateTimeType& dt, char* dtstr, std::size_t size) {
  if (size == 0) return;
  std::snprintf(dtstr, size, "%2d/%02d/%4d", dt.month, dt.day, dt.year);
}

void MakeTimeStr(const DateTimeType& dt, char* dtstr, std::size_t size) {
  if (size == 0) return;
  std::snprintf(dtstr, size, "%02d:%02d:%02d", dt.hour, dt.minute, dt.second);
}

void MakeDateTimeStr(const DateTimeType& dt, char* dtstr, std::size_t size) {
  if (size == 0) return;
  // The int8_t fields are promoted to int in the call, so %d prints them as numbers.
  std::snprintf(dtstr, size, "%02d/%02d/%4d  %02d:%02d:%02d", dt.month, dt.day, dt.year, dt.hour,
                dt.minute, dt.second);
}
