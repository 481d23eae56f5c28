// The DOS date and time services (interrupt 21h, functions 2Ah and 2Ch): the machine's
// local wall time (Machine::Current().clock().WallTime()) with hundredths of a second.
// Each call is a service point and costs kDosClockCallCost of machine time.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace pc {

constexpr Nanos kDosClockCallCost = 20 * kMicro;

struct DosDate {
  std::uint16_t year = 1980;     // 1980-2099
  std::uint8_t month = 1;        // 1-12
  std::uint8_t day = 1;          // 1-31
  std::uint8_t day_of_week = 2;  // 0 Sunday ... 6 Saturday
};

struct DosTime {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
  std::uint8_t hundredths = 0;
};

// Function 2Ah.
DosDate DosGetDate();
// Function 2Ch.
DosTime DosGetTime();

}  // namespace pc
