// The current date and time from the PC's clocks: the BIOS real-time clock (whole
// seconds) and the DOS date and time (hundredths), and GetDateTime, which reads the
// clock that the program chose.
//
// Which clock GetDateTime reads is the program's choice, made once at the start of its
// main with SelectDateTimeClock: FDQ, PRBDIAG, TRIMOUT and the export programs keep the
// default, the real-time clock (sec100 always 0); TTYLINK and LOGFETCH select the DOS
// clock. The interval timers (util/timers.h) run on the same clock.
#pragma once

#include "util/datetime.h"

// Fill year, month and day from the real-time clock (BIOS function 04h, BCD).
void GetRtcDate(DateTimeType& dt);
// Fill hour, minute and second from the real-time clock (BIOS function 02h, BCD);
// sec100 becomes 0.
void GetRtcTime(DateTimeType& dt);
// Both, consistent across midnight: never one day's date with the other day's time.
void GetRtcDateTime(DateTimeType& dt);
// Waits for the real-time clock's next second, then reads date and time.
void WaitRtcSecChange(DateTimeType& dt);
// Fill `dt` from the DOS date service (year, day, month), then the DOS time service
// (minute, hour, sec100, second).
void GetDosDateTime(DateTimeType& dt);

enum class DateTimeClock { kRtc, kDos };
// The clock that GetDateTime reads from now on.
void SelectDateTimeClock(DateTimeClock clock);
DateTimeClock SelectedDateTimeClock();
// The current date and time from the selected clock.
void GetDateTime(DateTimeType& dt);
