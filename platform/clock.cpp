#include "platform/clock.h"

#include <sys/prctl.h>

#include <ctime>
#include <thread>

namespace pc {

namespace {

Nanos SteadyNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Nanos>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

}  // namespace

// Howard Hinnant's days-from-civil algorithm.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

RealClock::RealClock() : start_(SteadyNanos()) {
  // The kernel may otherwise let a sleep run 50 us over, for the sake of batching
  // wake-ups: too coarse for a machine whose serial line has an event every 87 us.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

Nanos RealClock::Now() const { return SteadyNanos() - start_; }

// A wait long enough for the host to sleep through sleeps, and may end a few tens of
// microseconds late (the host's wake-up): the machine then takes the events that fell
// due meanwhile one at a time, each at its own time (Machine::Service), so nothing it
// computes depends on it. Only waits too short to sleep spin, so that a driver's
// microsecond delays keep their length. A busy 115200-baud line, with an event every
// 87 us, thus no longer keeps a core spinning.
void RealClock::WaitUntil(Nanos when) {
  constexpr Nanos kSpinBelow = 50 * kMicro;
  for (;;) {
    const Nanos left = when - Now();
    if (left <= 0) return;
    if (left < kSpinBelow) {
      Spend(left);
      return;
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(left));
  }
}

void RealClock::Spend(Nanos cost) {
  if (cost <= 0) return;
  const Nanos until = Now() + cost;
  while (Now() < until) {
  }
}

LocalTime RealClock::WallTime() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  LocalTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.nanos = static_cast<int>(ts.tv_nsec);
  return t;
}

VirtualClock::VirtualClock(const LocalTime& start) { SetWallTime(start); }

void VirtualClock::SetWallTime(const LocalTime& t) {
  const std::int64_t secs = DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 +
                            t.minute * 60 + t.second;
  // Keep start + now == t.
  const Nanos total = static_cast<Nanos>(t.nanos) - now_;
  start_seconds_ = secs + total / kSecond - (total % kSecond < 0 ? 1 : 0);
  start_fraction_ = ((total % kSecond) + kSecond) % kSecond;
}

void VirtualClock::WaitUntil(Nanos when) {
  if (when > now_) now_ = when;
}

LocalTime VirtualClock::WallTime() const {
  const Nanos total = start_fraction_ + now_;
  const std::int64_t secs = start_seconds_ + total / kSecond;
  LocalTime t;
  t.nanos = static_cast<int>(total % kSecond);
  std::int64_t days = secs / 86400;
  std::int64_t rest = secs % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

}  // namespace pc
