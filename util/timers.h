// Interval timers on the program's clock (GetDateTime, util/clock_read.h). A timer is
// the moment it falls due: seconds since 1980 plus hundredths x 0.01, as a double.
#pragma once

// Timer := now + SecondsToGo.
void SetTimer(double& Timer, double SecondsToGo);
// 1 when now is at or past Timer, else 0 (also 0 for a Timer that is not a number).
int CheckTimer(double Timer);
// Timer - now, in seconds.
double GetTimeLeft(double Timer);
// now - Timer, in seconds.
double GetElapsedTime(double Timer);
