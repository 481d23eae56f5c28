// The acquisition program's run state, shared by its ping timing, recorder, serial
// output, display and hot keys, and its way of reporting a failure. The per-run values
// are reset at the start of every run. (RecordingON and JexSys, which the probe control
// also reads and sets, live with the per-probe tables in probe/probe_tables.h.)
#pragma once

#include <cstdint>

#include "util/datetime.h"

extern std::int16_t Stop;               // 1 ends the acquisition loop
extern std::int16_t Pause;              // display paused; acquisition goes on
extern std::int16_t BeginPause;         // 1 once the update at the start of a pause was made
extern std::int16_t PauseRecording;     // burst mode: between a burst's end and Ctrl-Q
extern std::int32_t SamplesInRun;       // samples recorded in the current burst
extern std::int32_t SampleNumber;       // samples read since the run started
extern std::int32_t DispSampleNum;      // samples read outside burst pauses
extern std::int32_t TestTime;           // SampleNumber / SR truncated: seconds into the run
extern std::int16_t EventCounter;       // event mark 0-999, stored with every sample
extern std::int16_t FirstPoint;         // 1 until the run's first sample was handled
extern std::int16_t WaitingForSync;     // 1 while a synchronised run waits for its first sample
extern std::int16_t DataBufferIsEmpty;  // 1 when the last poll found no ensemble
extern std::int16_t WarnOn;             // blink phase of the status item in a burst pause
extern std::int16_t CurrentState;       // hot-key choice window open, 0 none
extern std::int16_t RecordADDat;        // 1 when the analog words are recorded
extern std::int16_t MasterProbe;        // slot of the timing master card; kNoMasterProbe
extern DateTimeType CurrentTime;        // time of the last sample
extern DateTimeType LastTime;           // time of the last display update
extern std::int16_t ExitCode;           // result of the last setup-menu or probe-display call
extern float UserVel[4];                // displayed velocities, display units; [3] analog trace
extern float MeanAmpCor[2];             // mean signal-to-noise ratio (dB), correlation (%)
extern std::int16_t IdispProbe;         // index in ProbeList of the displayed probe

// MasterProbe when no probe is ready.
constexpr std::int16_t kNoMasterProbe = 8;

// Appends "\n\n*** JEX Error: " and `Msg` to JexErrMsg; returns 0. The text is formed in
// a work area of 100 characters (at most 82 of Msg are kept) and the append stops at the
// end of JexErrMsg, whose text always stays terminated.
int AddJexErrMsg(const char* Msg);
