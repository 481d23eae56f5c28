/*
 * Runs the acquisition as a polled loop. A pass with data takes one sample through reading,
 * recording, serial output and display in that order, and then a waiting key is handled. The flags
 * in the shared run state steer it: recording and burst pause decide what is stored, and Stop ends
 * the loop between passes.
 */
#include "programs/acquisition/acquisition_loop.h"

#include <cstdint>

#include "drivers/card/analog_board.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/hot_keys.h"
#include "programs/acquisition/realtime_display.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/serial_output.h"
#include "ui/graphics/items.h"
#include "ui/graphics/screen.h"
#include "util/clock_read.h"

namespace {

// Recording of the sample; 1 when it could not be stored.
int RecordSample() {
  if (StoreJexSample() != 0) {
    AddJexErrMsg("Disk Error Writing Data to JEX data file");
    return 1;
  }
  SamplesInRun += 1;
  // The sample that completes the burst is already stored when the pause begins.
  if (DisplaySetup.RecordingMode == 1 && SamplesInRun >= DisplaySetup.SampPerRun) {
    PauseRecording = 1;
    ShowBurstEnded();
    if (AutoExit) Stop = 1;
  }
  return 0;
}

int TakeSample() {
  GetDspData();  // a card that stayed silent leaves zeros; nothing to act on here
  // Must precede recording, which compares this time's hour to decide on a new automatic file.
  GetDateTime(CurrentTime);
  if (UserSetup.AdOn) ReadAnlgSample(JexADDat, 5);  // a missing scan keeps the last values
  if (FirstPoint) ShowStatus(RecordingON && !PauseRecording ? RecordMsg : NoRecordMsg);
  // The count stands still during a burst pause.
  if (!(RecordingON && PauseRecording)) DispSampleNum += 1;
  if (RecordingON && !PauseRecording && RecordSample() != 0) return 1;
  if (SerialDataOutput) {
    if (OutputFormat != 0)
      OutputSerialAsciiData();
    else
      OutputSerialBinaryData();
  }
  if (WaitingForSync) {
    ShowStatus(RunningMsg);
    WaitingForSync = 0;
  }
  ComputeSampleDisplayValues();
  SampleNumber += 1;
  // Whole seconds, cut off: 26 samples at 25 per second give 1.
  TestTime = static_cast<std::int32_t>(static_cast<float>(SampleNumber) / UserSetup.SR);
  AccDispData();
  if (!Pause) {
    UpdateDisplay(1);
    AdvanceTankViewTraces();
    // On pausing, the display is updated once more with 0 and then left alone until Pause is
    // cleared.
    BeginPause = 0;
  } else if (!BeginPause) {
    UpdateDisplay(0);
    BeginPause = 1;
  }
  return 0;
}

}  // namespace

int AcquisitionPass() {
  const bool data = DspDataIsAvailable(DispProbe) != 0;
  if (data) {
    if (TakeSample() != 0) return 1;
    // Set after the sample, so TimeForNewAutoFile sees the previous pass's value and allows a new
    // file only if that pass found no data.
    DataBufferIsEmpty = 0;
  } else {
    DataBufferIsEmpty = 1;
  }
  if (pc::KeyWaiting())
    ExecuteHotKey();
  else if (!data)
    pc::delay(kIdleWaitMs);
  return 0;
}

int RunAcquisitionLoop() {
  while (!Stop)
    if (AcquisitionPass() != 0) return 1;
  return 0;
}
