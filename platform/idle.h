// Giving the processor away while a program has nothing to do, as a DOS program does
// under a multitasker with the multiplex interrupt's "release time slice" (INT 2Fh,
// AX 1680h). A polling loop that calls it whenever a pass found nothing waiting costs
// the host little instead of a whole core.
#pragma once

#include "platform/clock.h"

namespace pc {

// Lets up to `longest` pass. On the real clock the host sleeps that long without
// waking for each device event; the events that fell due meanwhile then run in time
// order, each followed by the interrupts it raised, so a handler still takes every
// received character (the UART keeps the line's pace, platform/uart/uart8250.h) as
// long as `longest` stays below what its ring holds. On a virtual clock it is
// delay(longest). Shows what the program wrote first, as every wait does.
void ReleaseTimeSlice(Nanos longest = kMilli);

}  // namespace pc
