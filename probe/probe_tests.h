// The card tests at start: every slot whose probe is defined has its card tested, and
// each slot's result is kept in ProbeStatus (probe_tables.h), which every later step of
// the probe control consults.
#pragma once

// Tests the card of slot `p`: takes its RAM (EnablePcAccess), resets and stops it, then
// the timing RAM and the data RAM tests (which print their "PASSED" lines on the
// console), stopping at the first that fails. kProbeReady (0) when all pass; otherwise
// the failing step's entry and "TestJexProbe" / "Cannot Access Processor" are appended
// to JexErrMsg and the result is kProbeFailed (2). Nothing is cleared from JexErrMsg.
int TestJexProbe(int p);

// For each slot 0 to 7: TestJexProbe when its probe definition is loaded (JexConf[i].
// FileNbytes not 0), else kProbeNotPresent (3), into ProbeStatus[i]. 0 when at least
// one slot ended ready, 1 when none did.
int CheckJexProbes();
