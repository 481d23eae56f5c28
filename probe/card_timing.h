// The probe control's timing-RAM loads from a probe's run parameters: the driver's
// SetKelPcTiming for the amplitude runs, and SetKelPcTiming_1, the acquisition's
// velocity load, which also writes the first 2000 bytes of the image to "Ram.dat".
//
// "Ram.dat" (in the current directory, rewritten by every call): 2000 lines, each
// preceded by CR LF, so the file begins with an empty line and does not end with a
// line break; a line is the byte position as 4 digits, ": " and the byte's bit string
// (MakeBitString), 24 bytes with its CR LF, 48000 in all.
#pragma once

#include <cstdint>

#include "drivers/card/ping_pattern.h"
#include "probe/jex_ctl.h"

// What the ping builders read of a run-parameter record.
PingTiming PingTimingOf(const JexCtlType& ctl);

// The driver's load (kelpc_timing.h) of `ctl`; the transducer test's pulse codes are
// written back into ctl.Nxmt. 0 loaded, 1 failed with an error entry.
int SetKelPcTiming(int card, int type, int beams, JexCtlType& ctl);

// Creates (empties) "Ram.dat", loads the card as SetKelPcTiming does and, after a
// verified load, writes the dump. 0 success; 1 failure, with "Ram.dat" left empty. A
// "Ram.dat" that cannot be created costs only the dump.
int SetKelPcTiming_1(int card, int PulseMode, int beams, JexCtlType& ctl);

// The bits of `b`, most significant first, each as '1' or '0' and a blank: 16
// characters and the terminator in `s`, which must hold 17.
void MakeBitString(std::uint8_t b, char* s);
