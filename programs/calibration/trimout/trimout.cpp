/*
 * Tests the cards, lists the result for each slot, then lets the operator switch the output level
 * by key. The tests must come first, because both the list and the DAC writes depend on ProbeGood.
 * The loop writes the current level, shows its name and then blocks until the next key.
 */
#include "programs/calibration/trimout/trimout.h"

#include <cctype>

#include "drivers/card/kelpc.h"
#include "drivers/card/ping_pattern.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "programs/calibration/trimout/card_check.h"
#include "programs/calibration/trimout/output_levels.h"
#include "util/keywait.h"

namespace {

constexpr std::uint16_t kCardBase = 0x300;
constexpr int kEsc = 27;

void ShowStatus() {
  pc::clrscr();
  pc::StdPrintf("                          Program: TRIMOUT (ver 2.4)");
  pc::StdPrintf("\n\n  This program permits to calibrate the analog output of Jex probes. ");
  pc::StdPrintf("\n  See file TRIMOUT.DOC for a description of the calibration procedure.");
  pc::StdPrintf("\n\n      STATUS OF JEX PROBES");
  pc::StdPrintf("\n--------------------------------");
  for (int p = 0; p < kKelPcCards; ++p) {
    // An untested slot has the entry 0 and so is listed like a failed one.
    if (ProbeGood[p])
      pc::StdPrintf("\nProbe %1d:  READY", p);
    else
      pc::StdPrintf("\nProbe %1d:  FAIL or NOT PRESENT", p);
  }
  pc::StdPrintf("\n--------------------------------");
  pc::StdPrintf("\n\nPress any of the keys indicated below to set the analog");
  pc::StdPrintf("\noutput voltage level for all probes.                   ");
  pc::StdPrintf("\n\n   L - Low level    M - Mid level     H - High level    <Esc> - Exit");
  pc::StdPrintf("\n\n Current Voltage Level:");
}

}  // namespace

int RunTrimout() {
  XdrTestCodes = kTrimoutXdrTestCodes;  // this program's transducer-test codes
  SetKelPcAddress(kCardBase);
  TestProbes();
  ShowStatus();
  // The cursor now stands just after the "Current Voltage Level:" label; each level name is
  // written over the last from here.
  const int x = pc::wherex();
  const int y = pc::wherey();

  std::int16_t level = kLevelLow;
  for (;;) {
    SetOutputLevel(level);  // after every key, so twice M writes the middle level twice
    pc::gotoxy(x, y);
    pc::StdPrintf("%s", LevelText(level));
    // The name ends without a line break, so it is flushed before the wait for a key.
    pc::StdFlush();
    const int c = std::toupper(pc::ReadKey() & 0xFF);
    // Leaves without another DAC write, so the outputs keep the level last set.
    if (c == kEsc) break;
    if (const std::int16_t chosen = LevelOfKey(c); chosen != 0) level = chosen;
  }
  pc::gotoxy(50, 24);
  WaitForUserToProceed();
  return 0;
}
