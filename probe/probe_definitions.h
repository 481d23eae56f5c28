// The probe definitions: the list "JEXPROBE.DEF" of card slots and their configuration
// files, each probe's configuration record (or, under option c, its text file
// USERCONF.PR0 to USERCONF.PR7), and the card clock frequencies of the probe type.
//
// JEXPROBE.DEF, one probe a line, words separated by blanks, any case:
//     PROBE <slot 0-7> <configuration file>
// Blank lines are skipped; words after the third are ignored. Lines are read as DOS text
// (CR LF is a line end), at most 79 characters at a time.
//
// USERCONF.PRn: line 1 the serial number (first word, at most 5 characters); then one
// value a line, a remark allowed behind it: ProbeType, ProbeSize, ProbeNbeams,
// NomPeakPos, Nsamp, SampInterval, the three PulseLag, the three Nxmt, the three
// LagDelay, BeamDelay, PingDelay (integers), the nine XformMat coefficients, XmtRecDist
// and CalCw (numbers). The one row of lags serves every velocity range.
#pragma once

#include <cstdint>

#include "probe/jex_conf.h"

// 1 when the probe type in force is an ocean probe.
extern std::int16_t JexOcean;
// Name of the current per-slot text file; its last character becomes the slot digit.
// The acquisition program's start-up sets it to "USERCONF.PRO".
extern char UserConfFile[13];

// LO_FREQUENCY, XMT_FREQUENCY, RAM_FREQUENCY and JexOcean for a probe type: below 40
// (signed) a laboratory probe (40 MHz, 10 MHz, 1.25 MHz, 0), else an ocean probe
// (20 MHz, 5 MHz, 625 kHz, 1).
void SetProbeClockFrequencies(std::int8_t ProbeType);

// Whether a record can be run: Nsamp and SampInterval not 0 (the ping builders and the
// range factors divide by them) and at most 3 beams (the beam tables hold three).
bool JexConfIsUsable(const JexConfType& conf);

// Clears all eight JexConf records, then reads JEXPROBE.DEF and loads each slot it names
// (LoadConf of the configuration file, or LoadUserConf under option c), setting the
// clock frequencies from each PROBE line's probe type in turn (the last one decides).
// Returns 0, or 1 after appending one error (two under option c): 1000 a file that does
// not open, 1001 no PROBE line, 1002 a line off the grammar or a slot outside 0-7, 1003
// a configuration file that is short, fails its checksum or is not usable, 1004 a slot
// named twice. Slots loaded before the error stay loaded.
int LoadJexProbeDefAndConf();

// Builds slot `iprobe`'s record from its USERCONF text file (FileType 'c', FileVer 0,
// today's date, FileNbytes 166). Returns 0; or 1 after error 1002 for the file (missing,
// a value missing or unreadable, or a record that is not usable), the slot's record
// unchanged.
int LoadUserConf(int iprobe);
