// FDQ's option flags: one command-line word of "-" and letters, in any case and order.
// Each flag is 0 at program start and set to 1 by its letter; nothing clears them but
// the acquisition program itself (it ends AutoStart after the first run and forces
// AnalogOption on).
#pragma once

#include <cstdint>

extern std::int16_t AnalogOption;           // a: analog-input board and its menu item
extern std::int16_t UseUserConf;            // c: probe configurations from text files
extern std::int16_t AutoExit;               // e: stop after the first burst and end
extern std::int16_t AutoRecordingFile;      // f: data files named from JEXFILE.DEF
extern std::int16_t AutoStart;              // g: first run without the setup menu
extern std::int16_t HighSamplingRate;       // h: sampling rate up to 100 Hz
extern std::int16_t DisableLagAdjustment;   // l: lags not moved from a boundary
extern std::int16_t NoTimerCheck;           // n: accepted; nothing depends on it
extern std::int16_t SerialDataOutput;       // o: samples also sent on a serial port
extern std::int16_t UseUserProcPar;         // p: processing parameters from JEXPROC.SYS
extern std::int16_t DisablePeakAdjustment;  // s: nominal peak not scaled by sound speed
extern std::int16_t UnattendedOperation;    // u: end when the acquisition run ends
extern std::int16_t MonochromeDisplay;      // w: black-and-white colours

// Sets the flag of every letter after a leading '-' in `word`; a word without the '-'
// sets nothing, and characters that are no option are ignored without a message.
void GetJexFlags(const char* word);

// Sets every flag back to 0, as at program start.
void ClearJexFlags();
