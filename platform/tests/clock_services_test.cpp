/*
 * Starts a simulated machine at a chosen wall time and checks what the BIOS and DOS clock calls
 * report, the first in packed BCD, the second in plain numbers.
 */
#include <gtest/gtest.h>

#include "platform/bios_clock.h"
#include "platform/dos_clock.h"
#include "platform/machine.h"

namespace pc {
namespace {

TEST(BiosClock, ReadsTheLocalWallTimeInBcd) {
  // 60 µs before 12:34:57: the first call's cost leaves it short, the second's passes it.
  MachineScope scope({}, {2026, 6, 15, 12, 34, 56, 999'940'000});
  const BiosRtcDate d = BiosReadRtcDate();
  EXPECT_EQ(d.century, 0x20);
  EXPECT_EQ(d.year, 0x26);
  EXPECT_EQ(d.month, 0x06);
  EXPECT_EQ(d.day, 0x15);
  // Must stay the second clock call: it reads 57 only because its own cost is added before the
  // time is sampled.
  const BiosRtcTime t = BiosReadRtcTime();
  EXPECT_EQ(t.hours, 0x12);
  EXPECT_EQ(t.minutes, 0x34);
  EXPECT_EQ(t.seconds, 0x57);
  EXPECT_EQ(scope.clock().Now(), 2 * kBiosClockCallCost);
}

TEST(BiosClock, CenturyOfTheNineteenNineties) {
  MachineScope scope({}, {1999, 12, 31, 23, 59, 58, 0});
  const BiosRtcDate d = BiosReadRtcDate();
  // The year is split in two BCD bytes, so 1999 gives 0x19 and 0x99.
  EXPECT_EQ(d.century, 0x19);
  EXPECT_EQ(d.year, 0x99);
  EXPECT_EQ(d.month, 0x12);
  EXPECT_EQ(d.day, 0x31);
}

TEST(DosClock, GivesHundredthsAndTheDayOfTheWeek) {
  MachineScope scope({}, {2026, 6, 15, 7, 8, 9, 370'000'000});
  const DosDate d = DosGetDate();
  EXPECT_EQ(d.year, 2026);
  EXPECT_EQ(d.month, 6);
  EXPECT_EQ(d.day, 15);
  EXPECT_EQ(d.day_of_week, 1);  // a Monday
  const DosTime t = DosGetTime();
  EXPECT_EQ(t.hour, 7);
  EXPECT_EQ(t.minute, 8);
  EXPECT_EQ(t.second, 9);
  EXPECT_EQ(t.hundredths, 37);
  scope.clock().Advance(655 * kMilli);
  // 9.370 s + 0.655 s = 10.025 s: hundredths are cut to 2, not rounded to 3, and the second
  // carries.
  EXPECT_EQ(DosGetTime().hundredths, 2);
  EXPECT_EQ(DosGetTime().second, 10);
}

TEST(Bcd, RoundTripsEveryTwoDigitValue) {
  for (int v = 0; v < 100; ++v) EXPECT_EQ(FromBcd(ToBcd(v)), v);
  // The round trip alone would also pass if both functions returned their argument; this pins the
  // encoding, 5 * 16 + 9.
  EXPECT_EQ(ToBcd(59), 0x59);
}

}  // namespace
}  // namespace pc
