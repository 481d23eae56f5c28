#include "programs/acquisition/fdq_program.h"

#include <cstdio>
#include <cstring>

#include "drivers/card/analog_board.h"
#include "drivers/card/kelpc.h"
#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/graphics/graphics.h"
#include "platform/process.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "probe/setup_menu.h"
#include "probe/probe_conf_display.h"
#include "programs/acquisition/acquisition_loop.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/realtime_display.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_setup.h"
#include "programs/acquisition/run_state.h"
#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/screen.h"
#include "ui/graphics/trace.h"
#include "util/clock_read.h"
#include "util/keywait.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;

// The analog-input board and the output serial port, each with the cleanup that closes
// it on a way out through pc::Exit while it is open.
class OpenDevices {
 public:
  void OpenAnalogBoard() {
    // Its result is not acted on: without a board no scan ever arrives.
    if (OpenAdPort(0x320, 7, 4096) == kAdOpened)
      board_cleanup_ = pc::RegisterCleanup([] { CloseAdPort(); });
  }
  // 0, or 1 when the port cannot be opened.
  int OpenOutputPort() {
    if (OpenCommPort(OutputPort, OutputBaudRate, 0, 8, 2, 1, 2048, 128) != 0) return 1;
    port_ = OutputPort;
    port_cleanup_ = pc::RegisterCleanup([port = port_] { CloseCommPort(port); });
    ResetCommPort(OutputPort);
    return 0;
  }
  void CloseAnalogBoard() {
    CloseAdPort();
    Forget(board_cleanup_);
  }
  // The port that was opened, if one was.
  void CloseOutputPort() {
    if (port_ == 0) return;
    CloseCommPort(port_);
    port_ = 0;
    Forget(port_cleanup_);
  }

 private:
  static void Forget(int& token) {
    if (token >= 0) pc::UnregisterCleanup(token);
    token = -1;
  }
  int board_cleanup_ = -1;
  int port_cleanup_ = -1;
  int port_ = 0;
};

// The recording file of a run, from its creation to its close, with the cleanup that
// flushes the samples still in the buffer on a way out through pc::Exit (the graphics
// window closed), so that what was read up to then stays in the file.
class RecordingCleanup {
 public:
  void Opened() {
    if (token_ < 0) token_ = pc::RegisterCleanup([] { CloseRecordingFile(); });
  }
  // CloseRecordingFile's result.
  int Close() {
    if (token_ >= 0) pc::UnregisterCleanup(token_);
    token_ = -1;
    return CloseRecordingFile();
  }

 private:
  int token_ = -1;
};

// The error text as plain text from the console's top-left cell: on the graphics
// screen while graphics is open, else on the terminal.
void ShowErrorText() {
  pc::gotoxy(1, 1);
  pc::StdWrite(JexErrMsg, std::strlen(JexErrMsg));
  pc::StdFlush();
}

void CloseScreen() {
  FiniMenuSystem();
  FiniPopUpWindows();
  pc::closegraph();
}

void ShowConfigured() {
  FullPort();
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::BOTTOM_TEXT);
  pc::setcolor(14);
  pc::outtextxy(320, 297, " JEX Probe(s) Have been Configured.");
  pc::setcolor(15);
  pc::outtextxy(320, 345, "Press ENTER to start data collection.");
}

// The data file of the run, created with its header; 1 on failure.
int CreateRecordingFile() {
  const std::int16_t ivr = UserSetup.Ivr;
  if (UseUserConf) UserSetup.Ivr = VRMaxIVal;
  const int failed = AutoRecordingFile ? CreateAutoRecordingFile() : CreateStandardRecordingFile();
  UserSetup.Ivr = ivr;
  if (failed) return 1;
  FullPort();
  pc::setlinestyle(pc::DOTTED_LINE, 0, 0);
  SetItemColor(0);
  DrawItem(&ItRF);
  return 0;
}

class Fdq {
 public:
  int Run(int argc, char** argv) {
    GetDateTime(CurrentTime);
    InitCommPort();
    ClearJexFlags();
    if (argc > 1) GetJexFlags(argv[1]);
    AnalogOption = 1;
    MaxSR = HighSamplingRate ? 100.0f : 25.0f;
    devices_.OpenAnalogBoard();
    if (SerialDataOutput) {
      if (LoadSerialOutputDef() != 0) return ErrorExit();
      if (devices_.OpenOutputPort() != 0) {
        AddJexErrMsg("Insufficient Memory");
        return ErrorExit();
      }
    }
    for (;;) {
      const int end = OperatingCycle();
      if (end != kNextCycle) return end;
    }
  }

 private:
  static constexpr int kNextCycle = -1;

  // One operating cycle: an exit status, or kNextCycle.
  int OperatingCycle() {
    if (InitJexDas() != 0) return ErrorExit();
    PauseRecording = 0;
    SamplesInRun = 0;
    do {
      if (!AutoStart) {
        ExitCode = static_cast<std::int16_t>(RunSetupMenu());
        SaveDisplaySetup();
        if (ExitCode == 2) return ExitFromMenu();
      }
      SetJexParameters_1();
      SetScalingParameters();
      ExitCode = static_cast<std::int16_t>(RunProbeConfDisplay());
      if (ExitCode == -1) {  // a measurement failed: its text is in the error text
        FiniMenuSystem();
        return ErrorExit();
      }
    } while (ExitCode == 2);

    GetDateTime(LastTime);
    if (InitDataAcquisition() != 0) return ErrorExit();
    if (InitializeDataCollection(UserSetup.Isy) != 0) return ErrorExit();
    ResetAdPort();
    ShowConfigured();
    if (!AutoStart) WaitForKey(13);
    AutoStart = 0;
    StartDataCollection();
    GetDateTime(CurrentTime);
    if (RecordingON) {
      if (CreateRecordingFile() != 0) return ErrorExit();
      recording_.Opened();
    }
    UpdateTimeDisplay();
    ResetTrace(&VelTr);
    DataBufferIsEmpty = 0;
    FirstPoint = 1;
    WarnOn = 0;

    if (RunAcquisitionLoop() != 0) return ErrorExit();
    return StopRun();
  }

  // The normal stop, Stop set.
  int StopRun() {
    const int flush_failed = RecordingON ? recording_.Close() : 0;
    SaveUserSetup();
    SaveDisplaySetup();
    if (flush_failed) {
      // The last samples did not reach the file: say so while the screen is still open.
      AddJexErrMsg("Disk Error Writing Data to JEX data file");
      return ErrorExit();
    }
    CloseScreen();
    if (AutoExit) {
      CloseBoardAndPort();
      SaveUserSetup();
      SaveDisplaySetup();
      for (int slot = 0; slot < kProbeSlots; ++slot) ResetKelPc(slot);
      return kExitOk;
    }
    if (UnattendedOperation) {
      CloseBoardAndPort();
      SaveUserSetup();
      SaveDisplaySetup();
      return kExitOk;
    }
    return kNextCycle;
  }

  int ExitFromMenu() {
    CloseBoardAndPort();
    if (RecordingON) recording_.Close();
    CloseScreen();
    pc::clrscr();
    return kExitOk;
  }

  int ErrorExit() {
    CloseBoardAndPort();
    if (RecordingON) recording_.Close();
    ShowErrorText();
    WaitForUserToProceed();
    CloseScreen();
    return kExitError;
  }

  void CloseBoardAndPort() {
    devices_.CloseAnalogBoard();
    devices_.CloseOutputPort();
  }

  OpenDevices devices_;
  RecordingCleanup recording_;
};

}  // namespace

int FdqMain(int argc, char** argv) {
  Fdq fdq;
  return fdq.Run(argc, argv);
}
