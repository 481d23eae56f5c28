// Building and checking DateTimeType values in tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "util/datetime.h"

// Takes plain ints so that callers need no casts. Values are narrowed to the field's width, 16
// bits for the year and 8 for the rest: -128 fits, 200 would become -56.
inline DateTimeType Dt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                       int sec100 = 0) {
  DateTimeType dt;
  dt.year = static_cast<std::int16_t>(year);
  dt.month = static_cast<std::int8_t>(month);
  dt.day = static_cast<std::int8_t>(day);
  dt.hour = static_cast<std::int8_t>(hour);
  dt.minute = static_cast<std::int8_t>(minute);
  dt.second = static_cast<std::int8_t>(second);
  dt.sec100 = static_cast<std::int8_t>(sec100);
  return dt;
}

// Compares field by field, so a failure names the field; the reported line is the one in here, not
// the caller's.
inline void ExpectDateTime(const DateTimeType& dt, int year, int month, int day, int hour,
                           int minute, int second, int sec100) {
  EXPECT_EQ(dt.year, year);
  EXPECT_EQ(dt.month, month);
  EXPECT_EQ(dt.day, day);
  EXPECT_EQ(dt.hour, hour);
  EXPECT_EQ(dt.minute, minute);
  EXPECT_EQ(dt.second, second);
  EXPECT_EQ(dt.sec100, sec100);
}
