// The system's calendar time: DateTimeType and DateType, their byte layouts (stored in
// the recorded data file, the probe configuration record and the recorder's directory
// on the serial line), the time base of seconds since 1980 and the fixed text forms.
//
// Time base: a signed 32-bit count of seconds since 1980-01-01 00:00:00 local time in
// which every year divisible by 4 is a leap year, true of the Gregorian calendar over
// the whole range the count holds, 1980-01-01 00:00:00 to 2048-01-19 03:14:07.
// Hundredths are not part of the count.
#pragma once

#include <cstddef>
#include <cstdint>

struct DateTimeType {
  std::int16_t year = 1980;  // full year
  std::int8_t day = 1;       // 1-31
  std::int8_t month = 1;     // 1-12
  std::int8_t minute = 0;
  std::int8_t hour = 0;
  std::int8_t sec100 = 0;    // hundredths, 0-99
  std::int8_t second = 0;

  bool operator==(const DateTimeType&) const = default;
};

struct DateType {
  std::int16_t year = 1980;
  std::int8_t day = 1;
  std::int8_t month = 1;

  bool operator==(const DateType&) const = default;
};

// Byte layout of DateTimeType: the DOS date record (year little-endian, day, month)
// followed by the DOS time record (minute, hour, hundredths, second). DateType is its
// first four bytes.
namespace date_time_layout {
constexpr std::size_t kYear = 0;
constexpr std::size_t kDay = 2;
constexpr std::size_t kMonth = 3;
constexpr std::size_t kMinute = 4;
constexpr std::size_t kHour = 5;
constexpr std::size_t kSec100 = 6;
constexpr std::size_t kSecond = 7;
constexpr std::size_t kDateTimeSize = 8;
constexpr std::size_t kDateSize = 4;
static_assert(kSecond + 1 == kDateTimeSize);
static_assert(kMonth + 1 == kDateSize);
}  // namespace date_time_layout

// Write the record's bytes to `bytes` (kDateTimeSize or kDateSize of them) and back.
void DateTimeToBytes(const DateTimeType& dt, std::uint8_t* bytes);
DateTimeType DateTimeFromBytes(const std::uint8_t* bytes);
void DateToBytes(const DateType& d, std::uint8_t* bytes);
DateType DateFromBytes(const std::uint8_t* bytes);

// The days of a common year before the first of each month; index 0 is not used.
extern const std::int16_t CUM_MONTH_DAYS[13];

// Seconds since 1980 of `dt`, hundredths ignored, in 32-bit arithmetic (wrapping) over
// whatever the fields hold; meaningful for valid dates of the time base. A month
// outside 1-12 counts no days before it (the table is never read outside its bounds).
std::int32_t ConvertDateTimeToSeconds(const DateTimeType& dt);
// Fills `dt` from seconds since 1980, sec100 0: the exact inverse of the above over the
// time base.
void ConvertSecondsToDateTime(DateTimeType& dt, std::int32_t s);
// Day of the year, 1 for 1 January.
std::int16_t GetJulianDay(const DateTimeType& dt);

// The fixed text forms, cut to fit `size` bytes with their terminator. Valid dates
// need 11, 9 and 21 bytes:
//   MakeDateStr      "%2d/%02d/%4d" month, day, year             " 3/05/1997"
//   MakeTimeStr      "%02d:%02d:%02d" hour, minute, second       "14:07:09"
//   MakeDateTimeStr  "%02d/%02d/%4d  %02d:%02d:%02d"            "03/05/1997  14:07:09"
constexpr std::size_t kDateStrSize = 11;
constexpr std::size_t kTimeStrSize = 9;
constexpr std::size_t kDateTimeStrSize = 21;
void MakeDateStr(const DateTimeType& dt, char* dtstr, std::size_t size);
void MakeTimeStr(const DateTimeType& dt, char* dtstr, std::size_t size);
void MakeDateTimeStr(const DateTimeType& dt, char* dtstr, std::size_t size);
