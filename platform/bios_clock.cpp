/*
 * Charges the service's cost first and reads the wall time after it, so both calls report the
 * moment the service ends, packed into BCD.
 */
#include "platform/bios_clock.h"

#include "platform/machine.h"

namespace pc {

namespace {
LocalTime ServiceCall() {
  Machine& m = Machine::Current();
  m.Spend(kBiosClockCallCost);
  return m.clock().WallTime();
}
}  // namespace

BiosRtcTime BiosReadRtcTime() {
  const LocalTime t = ServiceCall();
  return {ToBcd(t.hour), ToBcd(t.minute), ToBcd(t.second), false};
}

BiosRtcDate BiosReadRtcDate() {
  const LocalTime t = ServiceCall();
  // 2026 splits into century 20h and year 26h.
  return {ToBcd(t.year / 100 % 100), ToBcd(t.year % 100), ToBcd(t.month), ToBcd(t.day)};
}

}  // namespace pc
