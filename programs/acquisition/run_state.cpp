/*
 * Defines the state shared through run_state.h and formats error reports for the common error
 * text.
 */
#include "programs/acquisition/run_state.h"

#include <cstdio>

#include "drivers/errors/jex_err_msg.h"

std::int16_t Stop = 0;
std::int16_t Pause = 0;
std::int16_t BeginPause = 0;
std::int16_t PauseRecording = 0;
std::int32_t SamplesInRun = 0;
std::int32_t SampleNumber = 0;
std::int32_t DispSampleNum = 0;
std::int32_t TestTime = 0;
std::int16_t EventCounter = 0;
std::int16_t FirstPoint = 0;
std::int16_t WaitingForSync = 0;
std::int16_t DataBufferIsEmpty = 0;
std::int16_t WarnOn = 0;
std::int16_t CurrentState = 0;
std::int16_t RecordADDat = 0;
std::int16_t MasterProbe = kNoMasterProbe;
DateTimeType CurrentTime;
DateTimeType LastTime;
std::int16_t ExitCode = 0;
float UserVel[4] = {};
float MeanAmpCor[2] = {};
std::int16_t IdispProbe = 0;

int AddJexErrMsg(const char* Msg) {
  char work[100];
  std::snprintf(work, sizeof work, "\n\n*** JEX Error: %s", Msg);
  // The finished text goes in as an argument, not as the format, so a percent sign in a file name
  // is appended unchanged.
  AppendJexErrMsg("%s", work);
  return 0;
}
