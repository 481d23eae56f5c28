/*
 * Checks the date and time record in its three other forms: packed bytes, a count of seconds from
 * 1980-01-01, and text. The conversions to and from seconds are walked over every day that a
 * signed 32-bit count can reach, then pinned at both ends and on dates around leap days. Other
 * tests feed in fields far out of range, where the results mean nothing but table and buffer
 * bounds must still hold.
 */
#include "util/datetime.h"
#include "util/tests/date_time_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {


TEST(DateTimeLayout, BytesAreTheDosDateThenTheDosTime) {
  const DateTimeType dt = Dt(1997, 3, 5, 14, 7, 9, 42);
  // 1997 is 0x07CD, low byte first. Day comes before month, minute before hour, and hundredths
  // before seconds.
  const std::uint8_t fixture[8] = {0xCD, 0x07, 5, 3, 7, 14, 42, 9};
  std::uint8_t bytes[8] = {};
  DateTimeToBytes(dt, bytes);
  EXPECT_EQ(std::string(bytes, bytes + 8), std::string(fixture, fixture + 8));
  EXPECT_EQ(DateTimeFromBytes(fixture), dt);

  const std::uint8_t negative[8] = {0xFF, 0xFF, 0x80, 0xFF, 0, 0, 0, 0};
  const DateTimeType odd = DateTimeFromBytes(negative);  // signed fields stay signed
  EXPECT_EQ(odd.year, -1);
  EXPECT_EQ(odd.day, -128);
  EXPECT_EQ(odd.month, -1);
}

TEST(DateTimeLayout, DateIsTheFirstFourBytes) {
  // The initializer follows the member order year, day, month, so 31 is the day.
  const DateType d{2001, 31, 12};
  const std::uint8_t fixture[4] = {0xD1, 0x07, 31, 12};
  std::uint8_t bytes[4] = {};
  DateToBytes(d, bytes);
  EXPECT_EQ(std::string(bytes, bytes + 4), std::string(fixture, fixture + 4));
  EXPECT_EQ(DateFromBytes(fixture), d);
}

TEST(CumMonthDays, DaysBeforeEachMonthOfACommonYear) {
  // Entry 0 is a filler that lets a month number from 1 to 12 index the table directly. March has
  // 31 + 28 = 59; a leap day has to be added separately.
  const std::int16_t want[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int m = 0; m < 13; ++m) EXPECT_EQ(CUM_MONTH_DAYS[m], want[m]);
}

// Every day of the time base, walked one day at a time with the Gregorian month
// lengths, against both conversions; the time of day varies from day to day.
TEST(ConvertDateTime, RoundTripsEveryDayOfTheTimeBase) {
  // Month lengths are worked out here without CUM_MONTH_DAYS, so an error in that table cannot
  // hide in the expected values.
  auto month_days = [](int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return kDays[m - 1] + (m == 2 && leap ? 1 : 0);
  };
  int y = 1980, m = 1, d = 1;
  std::int64_t days = 0;
  int failures = 0;
  // The walk ends after January 19, 2048, and gives up after ten failures to keep the report
  // short.
  for (; !(y == 2048 && m == 1 && d == 20) && failures < 10; ++days) {
    // 7919 shares no factor with 86400, so the time of day does not repeat within the walk before
    // the last day.
    const std::int64_t secs_of_day = (days * 7919) % 86400;
    const bool last_day = y == 2048 && m == 1 && d == 19;
    // The 32-bit count ends at 03:14:07 on the last day. The remainder modulo 11648 is at most
    // 11647, which is exactly that second.
    const std::int64_t tod = last_day ? secs_of_day % (3 * 3600 + 14 * 60 + 8) : secs_of_day;
    const std::int64_t expected = days * 86400 + tod;
    const DateTimeType dt = Dt(y, m, d, static_cast<int>(tod / 3600), static_cast<int>(tod / 60 % 60),
                               static_cast<int>(tod % 60));
    if (ConvertDateTimeToSeconds(dt) != expected) {
      ++failures;
      ADD_FAILURE() << y << "-" << m << "-" << d << " to seconds";
    }
    // The record is filled with other values first, so a field that the conversion fails to write
    // shows up, the hundredths included.
    DateTimeType back = Dt(1, 1, 1, 1, 1, 1, 55);
    ConvertSecondsToDateTime(back, static_cast<std::int32_t>(expected));
    if (back != dt) {
      ++failures;
      ADD_FAILURE() << y << "-" << m << "-" << d << " from seconds";
    }
    if (++d > month_days(y, m)) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  // 68 years of 365 days, 17 leap days and 19 days of January give 24820 + 17 + 19 = 24856. An
  // early stop would show here too.
  EXPECT_EQ(days, 24'856);  // 1980-01-01 to 2048-01-19
}

TEST(ConvertDateTime, EndsOfTheTimeBase) {
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(1980, 1, 1)), 0);
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(2048, 1, 19, 3, 14, 7)), INT32_MAX);
  DateTimeType dt;
  ConvertSecondsToDateTime(dt, INT32_MAX);
  EXPECT_EQ(dt, Dt(2048, 1, 19, 3, 14, 7));
}

TEST(ConvertDateTime, WorkedDates) {
  // 20 * 365 + 5 leap days + 59 days up to the 29th = 7364.
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(2000, 2, 29)), 7364 * 86400);
  // 17 * 365 + 5 leap days + 59 + 4 = 6273.
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(1997, 3, 5, 14, 7, 9)), 6273 * 86400 + 14 * 3600 + 7 * 60 + 9);
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(1997, 3, 5, 14, 7, 9, 99)),
            ConvertDateTimeToSeconds(Dt(1997, 3, 5, 14, 7, 9)));  // hundredths ignored
  for (const DateTimeType& dt : {Dt(2000, 2, 29), Dt(2000, 3, 1), Dt(2000, 12, 31), Dt(2001, 2, 28),
                                 Dt(2001, 3, 1), Dt(2001, 12, 1), Dt(2001, 12, 31),
                                 Dt(1997, 3, 5, 14, 7, 9)}) {
    DateTimeType back;
    ConvertSecondsToDateTime(back, ConvertDateTimeToSeconds(dt));
    EXPECT_EQ(back, dt) << dt.year << "-" << int{dt.month} << "-" << int{dt.day};
  }
}

TEST(ConvertDateTime, FieldsOutsideTheirRangeNeverReadPastTheTable) {
  // Meaningless results, but defined ones (the sanitizer build checks the reads).
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(1981, 13, 1)), ConvertDateTimeToSeconds(Dt(1981, 0, 1)));
  // Months 13 and -5 both count as month 0, an entry the table does have.
  EXPECT_EQ(ConvertDateTimeToSeconds(Dt(1981, -5, 1)), ConvertDateTimeToSeconds(Dt(1981, 0, 1)));
  // The result is dropped. The seconds up to year 32767 need more than 32 bits, so this call
  // exercises the width of the arithmetic.
  ConvertDateTimeToSeconds(Dt(32767, 127, 127, 127, 127, 127));
  DateTimeType dt;
  ConvertSecondsToDateTime(dt, -1);
  ConvertSecondsToDateTime(dt, INT32_MIN);
}

TEST(GetJulianDay, DayOfTheYear) {
  EXPECT_EQ(GetJulianDay(Dt(2000, 1, 1, 23, 59, 59)), 1);
  // 31 + 29 + 1 = 61 in a leap year.
  EXPECT_EQ(GetJulianDay(Dt(2000, 3, 1)), 61);
  EXPECT_EQ(GetJulianDay(Dt(1999, 12, 31)), 365);
  EXPECT_EQ(GetJulianDay(Dt(2000, 12, 31, 12)), 366);
}

TEST(DateTimeText, FixedForms) {
  char s[32];
  // MakeDateStr pads the month with a blank, MakeDateTimeStr with a zero.
  MakeDateStr(Dt(1997, 3, 5, 14, 7, 9), s, kDateStrSize);
  EXPECT_STREQ(s, " 3/05/1997");
  MakeDateStr(Dt(2001, 12, 12), s, kDateStrSize);
  EXPECT_STREQ(s, "12/12/2001");
  MakeTimeStr(Dt(1997, 3, 5, 14, 7, 9), s, kTimeStrSize);
  EXPECT_STREQ(s, "14:07:09");
  MakeDateTimeStr(Dt(1997, 3, 5, 14, 7, 9), s, kDateTimeStrSize);
  EXPECT_STREQ(s, "03/05/1997  14:07:09");
}

TEST(DateTimeText, NeverWritesPastTheBuffer) {
  char s[8];
  std::memset(s, '#', sizeof s);
  // Size 6 leaves room for five characters and the terminator, so s[6] must keep its '#'.
  MakeDateTimeStr(Dt(-32768, -128, -128, -128, -128, -128), s, 6);
  EXPECT_EQ(std::string(s, 6), std::string("-128/", 5) + '\0');
  EXPECT_EQ(s[6], '#');
}

}  // namespace
