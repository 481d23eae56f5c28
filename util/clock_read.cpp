/*
 * Fills a DateTimeType from one of two clocks. GetDateTime chooses the reader by g_clock, which
 * SelectDateTimeClock sets for the whole program and which starts as the real-time clock.
 * Real-time clock values arrive as BCD bytes and are decoded here, while the DOS values are only
 * narrowed to the fields' types.
 */
#include "util/clock_read.h"

#include "platform/bios_clock.h"
#include "platform/dos_clock.h"

namespace {

DateTimeClock g_clock = DateTimeClock::kRtc;

// One decimal digit in each half byte: 0x59 is 5 * 10 + 9 = 59.
int FromBcdByte(std::uint8_t b) { return (b / 16) * 10 + b % 16; }

}  // namespace

void GetRtcDate(DateTimeType& dt) {
  const pc::BiosRtcDate d = pc::BiosReadRtcDate();
  dt.year = static_cast<std::int16_t>(FromBcdByte(d.century) * 100 + FromBcdByte(d.year));
  dt.month = static_cast<std::int8_t>(FromBcdByte(d.month));
  dt.day = static_cast<std::int8_t>(FromBcdByte(d.day));
}

void GetRtcTime(DateTimeType& dt) {
  const pc::BiosRtcTime t = pc::BiosReadRtcTime();
  dt.hour = static_cast<std::int8_t>(FromBcdByte(t.hours));
  dt.minute = static_cast<std::int8_t>(FromBcdByte(t.minutes));
  dt.second = static_cast<std::int8_t>(FromBcdByte(t.seconds));
  dt.sec100 = 0;
}

// Reads date, time, then date again. Equal days show that the time belongs to that date. If the
// day goes from 4 to 5, dt already holds the 5th, and only the time must be read again.
void GetRtcDateTime(DateTimeType& dt) {
  GetRtcDate(dt);
  const std::int8_t day = dt.day;
  GetRtcTime(dt);
  GetRtcDate(dt);
  if (dt.day != day) GetRtcTime(dt);  // midnight came between: the time is of the old day
}

// Polls without a pause, for up to a second, until the seconds value differs from the first one
// read.
void WaitRtcSecChange(DateTimeType& dt) {
  GetRtcTime(dt);
  const std::int8_t second = dt.second;
  do {
    GetRtcTime(dt);
  } while (dt.second == second);
  GetRtcDateTime(dt);
}

void GetDosDateTime(DateTimeType& dt) {
  const pc::DosDate d = pc::DosGetDate();
  dt.year = static_cast<std::int16_t>(d.year);
  dt.day = static_cast<std::int8_t>(d.day);
  dt.month = static_cast<std::int8_t>(d.month);
  const pc::DosTime t = pc::DosGetTime();
  dt.minute = static_cast<std::int8_t>(t.minute);
  dt.hour = static_cast<std::int8_t>(t.hour);
  dt.sec100 = static_cast<std::int8_t>(t.hundredths);
  dt.second = static_cast<std::int8_t>(t.second);
}

void SelectDateTimeClock(DateTimeClock clock) { g_clock = clock; }

DateTimeClock SelectedDateTimeClock() { return g_clock; }

void GetDateTime(DateTimeType& dt) {
  if (g_clock == DateTimeClock::kDos)
    GetDosDateTime(dt);
  else
    GetRtcDateTime(dt);
}
