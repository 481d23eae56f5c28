/*
 * Reads the machine's wall clock for the DOS date and time calls. Both go through ServiceCall,
 * which spends the call's cost first, so the time returned already includes it.
 */
#include "platform/dos_clock.h"

#include "platform/machine.h"

namespace pc {

namespace {
LocalTime ServiceCall() {
  Machine& m = Machine::Current();
  m.Spend(kDosClockCallCost);
  return m.clock().WallTime();
}
}  // namespace

DosDate DosGetDate() {
  const LocalTime t = ServiceCall();
  const std::int64_t days = DaysFromCivil(t.year, t.month, t.day);  // 1970-01-01 was a Thursday
  // Day 0 gives 4, Thursday. The second modulo keeps days before 1970 in range: -5 gives -1, then
  // 6, Saturday.
  const auto weekday = static_cast<std::uint8_t>(((days + 4) % 7 + 7) % 7);
  return {static_cast<std::uint16_t>(t.year), static_cast<std::uint8_t>(t.month),
          static_cast<std::uint8_t>(t.day), weekday};
}

DosTime DosGetTime() {
  const LocalTime t = ServiceCall();
  return {static_cast<std::uint8_t>(t.hour), static_cast<std::uint8_t>(t.minute),
          static_cast<std::uint8_t>(t.second), static_cast<std::uint8_t>(t.nanos / 10'000'000)};
}

}  // namespace pc
