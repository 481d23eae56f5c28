/*
 * Keeps no state of its own: a timer is the caller's double, set from or compared with a fresh
 * Now() on each call.
 */
#include "util/timers.h"

#include "util/clock_read.h"

namespace {
double Now() {
  DateTimeType dt;
  GetDateTime(dt);
  return ConvertDateTimeToSeconds(dt) + dt.sec100 * 0.01;
}
}  // namespace

void SetTimer(double& Timer, double SecondsToGo) { Timer = Now() + SecondsToGo; }

int CheckTimer(double Timer) { return Now() >= Timer ? 1 : 0; }

double GetTimeLeft(double Timer) { return Timer - Now(); }

double GetElapsedTime(double Timer) { return Now() - Timer; }
