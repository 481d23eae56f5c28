// Time for the simulated PC. Everything that waits or measures time goes through one
// Clock: RealClock follows the host, VirtualClock only moves when the machine spends or
// waits, so tests of time-outs are instant and repeatable.
#pragma once

#include <cstdint>
#include <memory>

namespace pc {

using Nanos = std::int64_t;  // nanoseconds since the machine started

constexpr Nanos kMicro = 1'000;
constexpr Nanos kMilli = 1'000'000;
constexpr Nanos kSecond = 1'000'000'000;

// A calendar time in the host's local time zone, as the BIOS clock and DOS report it.
struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int nanos = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Time since the machine started.
  virtual Nanos Now() const = 0;
  // Returns at or after `when` (a real clock sleeps, possibly a little longer, and
  // spins only through waits too short to sleep; a virtual clock jumps).
  virtual void WaitUntil(Nanos when) = 0;
  // Accounts for work that takes time on the emulated machine (a port access, a BIOS
  // call). A virtual clock moves on; a real clock busy-waits, since these costs are
  // far shorter than a sleep.
  virtual void Spend(Nanos cost) = 0;
  virtual bool IsVirtual() const = 0;
  // The local calendar time at Now().
  virtual LocalTime WallTime() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  Nanos Now() const override;
  void WaitUntil(Nanos when) override;
  void Spend(Nanos cost) override;
  bool IsVirtual() const override { return false; }
  LocalTime WallTime() const override;

 private:
  Nanos start_;
};

class VirtualClock final : public Clock {
 public:
  // The wall time starts at `start`; Now() starts at 0.
  explicit VirtualClock(const LocalTime& start);
  Nanos Now() const override { return now_; }
  void WaitUntil(Nanos when) override;
  void Spend(Nanos cost) override { now_ += cost; }
  bool IsVirtual() const override { return true; }
  LocalTime WallTime() const override;

  void Advance(Nanos by) { now_ += by; }
  // Moves the calendar without moving Now() (for tests that stage a date change).
  void SetWallTime(const LocalTime& t);

 private:
  Nanos now_ = 0;
  std::int64_t start_seconds_;  // local seconds since 1970 of Now() == 0, in "local epoch"
  Nanos start_fraction_;
};

// Calendar arithmetic on a proleptic Gregorian calendar, independent of the host's
// time zone: days since 1970-01-01 and back.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

}  // namespace pc
