/*
 * Checks the clock reads and the timers against a staged machine whose local time each test sets.
 * The first tests call the RTC and DOS reads directly; the fixture tests go through GetDateTime
 * and the timers, which follow the clock chosen with SelectDateTimeClock. That choice outlasts a
 * test, so the fixture puts it back to the RTC afterwards.
 */
#include "util/clock_read.h"
#include "util/tests/date_time_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/bios_clock.h"
#include "platform/machine.h"
#include "util/timers.h"

namespace {

using pc::kMicro;
using pc::kMilli;
using pc::LocalTime;
using pc::MachineScope;

TEST(RtcClock, ReadsDateAndWholeSeconds) {
  MachineScope scope({}, {2026, 6, 15, 14, 7, 9, 500'000'000});
  DateTimeType dt;
  // The stale 77 shows that the read itself sets the hundredths to 0.
  dt.sec100 = 77;
  GetRtcDateTime(dt);
  ExpectDateTime(dt, 2026, 6, 15, 14, 7, 9, 0);
}

// Midnight staged at every point of the read: before it, between any two of its BIOS
// calls, after it. The result is always one moment, on one side of midnight.
TEST(RtcClock, ReadAcrossMidnightNeverPairsOneDaysDateWithTheOthersTime) {
  // The fields left unset in `after` stand for 00:00:00.00, so this relies on DateTimeType
  // starting out as zeros.
  DateTimeType before, after;
  before.year = 1999, before.month = 12, before.day = 31;
  before.hour = 23, before.minute = 59, before.second = 59;
  after.year = 2000, after.month = 1, after.day = 1;
  bool saw_new_day_after_old_date = false;
  // The lead runs from 0 to 300 us in steps of 10 us.
  for (int k = 0; k <= 30; ++k) {
    const pc::Nanos lead = k * 10 * kMicro;  // time left before midnight at the start
    MachineScope scope({}, {1999, 12, 31, 23, 59, 59, static_cast<int>(pc::kSecond - lead)});
    DateTimeType dt;
    GetRtcDateTime(dt);
    EXPECT_TRUE(dt == before || dt == after) << "midnight " << lead / kMicro << " us ahead: "
                                             << dt.year << "-" << int{dt.month} << "-" << int{dt.day}
                                             << " " << int{dt.hour} << ":" << int{dt.minute};
    // The case the second date read is there for: the first date read before
    // midnight, the time read after it.
    if (lead > pc::kBiosClockCallCost && lead < 2 * pc::kBiosClockCallCost) {
      saw_new_day_after_old_date = true;
      EXPECT_EQ(dt, after);
    }
  }
  // Without this check the window above could be missed by every step, and its comparison would
  // silently never run.
  EXPECT_TRUE(saw_new_day_after_old_date);
}

TEST(RtcClock, WaitForTheNextSecond) {
  MachineScope scope({}, {2026, 6, 15, 12, 0, 0, 300'000'000});
  DateTimeType dt;
  WaitRtcSecChange(dt);
  EXPECT_EQ(dt.second, 1);
  // The start lies 0.3 s into a second, so the next change is 0.7 s away; the extra millisecond
  // allows for polling.
  EXPECT_GE(scope.clock().Now(), 700 * kMilli);
  EXPECT_LT(scope.clock().Now(), 701 * kMilli);
}

TEST(DosClock, ReadsHundredths) {
  MachineScope scope({}, {2026, 6, 15, 14, 7, 9, 456'000'000});
  DateTimeType dt;
  GetDosDateTime(dt);
  // 456 ms is cut to 45 hundredths, not rounded to 46.
  ExpectDateTime(dt, 2026, 6, 15, 14, 7, 9, 45);
}

class ClockChoice : public ::testing::Test {
 protected:
  void TearDown() override { SelectDateTimeClock(DateTimeClock::kRtc); }
  MachineScope scope_{{}, LocalTime{2026, 6, 15, 12, 0, 0, 0}};
};

TEST_F(ClockChoice, GetDateTimeReadsTheClockTheProgramChose) {
  EXPECT_EQ(SelectedDateTimeClock(), DateTimeClock::kRtc);
  scope_.clock().Advance(250 * kMilli);
  DateTimeType dt;
  GetDateTime(dt);
  EXPECT_EQ(dt.sec100, 0);
  SelectDateTimeClock(DateTimeClock::kDos);
  GetDateTime(dt);
  EXPECT_EQ(dt.sec100, 25);
}

TEST_F(ClockChoice, TimerOnTheRealTimeClockFallsDueAtTheFirstWholeSecondPastIt) {
  double timer = 0;
  SetTimer(timer, 2.5);
  EXPECT_NEAR(GetTimeLeft(timer), 2.5, 1e-9);
  // At 2.9 s the RTC still reads 2 whole seconds, short of 2.5. At 3.0 s it reads 3, already 0.5
  // past the due time.
  scope_.clock().Advance(2'900 * kMilli);
  EXPECT_EQ(CheckTimer(timer), 0);  // the clock says 12:00:02
  scope_.clock().Advance(100 * kMilli);
  EXPECT_EQ(CheckTimer(timer), 1);
  EXPECT_NEAR(GetElapsedTime(timer), 0.5, 1e-9);
}

TEST_F(ClockChoice, TimerOnTheDosClockFallsDueToTheHundredth) {
  SelectDateTimeClock(DateTimeClock::kDos);
  double timer = 0;
  SetTimer(timer, 2.5);
  scope_.clock().Advance(2'490 * kMilli);
  EXPECT_EQ(CheckTimer(timer), 0);
  scope_.clock().Advance(10 * kMilli);
  EXPECT_EQ(CheckTimer(timer), 1);
  // Comparisons of order with NaN are false, so such a timer counts as not yet due.
  EXPECT_EQ(CheckTimer(std::nan("")), 0);
}

}  // namespace
