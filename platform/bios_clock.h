// The BIOS time-of-day service (interrupt 1Ah): the battery-backed real-time clock's
// time (function 02h) and date (function 04h), in BCD as the CMOS clock holds them.
// The clock shows the machine's local wall time (Machine::Current().clock().WallTime()),
// whole seconds only. Each call is a service point and costs kBiosClockCallCost of
// machine time, so a virtual clock moves on between two reads as a real one does.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace pc {

constexpr Nanos kBiosClockCallCost = 50 * kMicro;

struct BiosRtcTime {
  std::uint8_t hours = 0;    // BCD, 00-23
  std::uint8_t minutes = 0;  // BCD
  std::uint8_t seconds = 0;  // BCD
  bool daylight_saving = false;
};

struct BiosRtcDate {
  std::uint8_t century = 0;  // BCD, 19 or 20
  std::uint8_t year = 0;     // BCD, year of the century
  std::uint8_t month = 0;    // BCD, 01-12
  std::uint8_t day = 0;      // BCD, 01-31
};

// Function 02h. The clock always runs here: the service's failure flag never rises.
BiosRtcTime BiosReadRtcTime();
// Function 04h.
BiosRtcDate BiosReadRtcDate();

// A value 0-99 in BCD and back.
constexpr std::uint8_t ToBcd(int v) { return static_cast<std::uint8_t>((v / 10) << 4 | v % 10); }
constexpr int FromBcd(std::uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

}  // namespace pc
