/*
 * Brings the program from a cold start to a drawn acquisition screen in two stages. InitJexDas
 * resets cards and tables, loads the setups, tests the probes, picks a timing master and opens
 * graphics; InitDataAcquisition then prepares one run. The second stage relies on the slot status,
 * setups and graphics left by the first, and both report a failure by returning 1.
 */
#include "programs/acquisition/run_setup.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/std_input.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "probe/screen_colors.h"
#include "probe/probe_tests.h"
#include "probe/probe_list.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/ping_timing.h"
#include "programs/acquisition/realtime_display.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_state.h"
#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"
#include "util/clock_read.h"
#include "util/datetime.h"

namespace {

int InitFailed() {
  AddJexErrMsg("Initializing System");
  return 1;
}

void SetItemTime(ItemType* item) {
  char t[12];
  char text[16];
  MakeTimeStr(CurrentTime, t, sizeof t);
  std::snprintf(text, sizeof text, " %s", t);
  UpdateItemValue(item, text);
}

}  // namespace

int InitJexDas() {
  std::snprintf(UserConfFile, sizeof UserConfFile, "%s", "USERCONF.PRO");
  RecordingON = 0;
  ClearJexErrMsg();
  JexErrNum = 0;
  InitKelPc();
  for (int slot = 0; slot < kProbeSlots; ++slot) ResetKelPc(slot);
  for (int slot = 0; slot < kProbeSlots; ++slot) {
    JexConf[slot] = JexConfType{};
    JexCtl[slot] = JexCtlType{};
    ProbeStatus[slot] = 0;
  }
  JexSys = JexSysParType{};
  if (LoadJexProcPar() != 0) return InitFailed();
  LoadUserSetup();
  LoadDisplaySetup();
  if (LoadJexProbeDefAndConf() != 0) return InitFailed();
  // Overrides whatever the loaded user setup held, so it must follow LoadUserSetup.
  UserSetup.Icomp = 0;
  if (AutoRecordingFile) {
    if (LoadDataRecordingDef() != 0) return InitFailed();
    // The definition's prefix is short enough for the name to fit.
    const std::string shown = std::string(DataFilePrefix) + "######.JEX";
    // Shows a placeholder until the real file name exists: prefix AB gives AB######.JEX.
    std::snprintf(UserSetup.RF, sizeof UserSetup.RF, "%s", shown.c_str());
    RecordingON = 1;
  }
  CheckJexProbes();  // the menu offers START only when a probe is ready
  MasterProbe = kNoMasterProbe;
  // Every card starts as a slave and the loop below promotes the first ready one, then breaks, so
  // two cards cannot both be master. With slots 2 and 5 ready, slot 2 gets mode 0 and slot 5 stays
  // a slave; with none ready, MasterProbe keeps kNoMasterProbe.
  for (int slot = 0; slot < kProbeSlots; ++slot) CurrentCardMode[slot] = kKelPcSlave;
  for (int slot = 0; slot < kProbeSlots; ++slot) {
    if (ProbeIsReady(slot)) {
      CurrentCardMode[slot] = 0;
      MasterProbe = static_cast<std::int16_t>(slot);
      break;
    }
  }
  Initialize_Graphics();
  if (InitPopUpWindows() != 0) {
    AddJexErrMsg("Insufficient Memory");
    return InitFailed();
  }
  if (MonochromeDisplay)
    SetScreenColorsForMonochrome();
  else
    SetScreenColors();
  InitTankViewWindow();
  pc::DiscardStandardInput();
  return 0;
}

int InitDataAcquisitionVars() {
  // Timing goes first, so a failure returns before any counter is reset.
  if (SetTiming() != 0) return 1;
  SampleNumber = 0;
  DispSampleNum = 0;
  TestTime = 0;
  LastEnsSeqNum = 0;
  ExitCode = 0;
  EventCounter = 0;
  Stop = 0;
  Pause = 0;
  BeginPause = 0;
  CurrentState = 0;
  SetScalingParameters();

  // SetScalingParameters has settled DispProbe on a ready slot.
  IdispProbe = static_cast<std::int16_t>(MakeProbeList(DispProbe));

  FirstPoint = 1;
  SetDisplayFilter();
  ClearDisplayMeans();
  std::memcpy(JexHdr.SoftVer, kJexSoftVer, sizeof JexHdr.SoftVer);
  for (int slot = 0; slot < kProbeSlots; ++slot)
    JexHdr.ProbeStatus[slot] = static_cast<std::uint8_t>(ProbeStatus[slot]);
  return 0;
}

int InitDataAcquisition() {
  if (InitDataAcquisitionVars() != 0) return 1;
  InitMenuSystem();
  MakeRealTimeDisplay();
  if (UserSetup.Isy != 0) {
    HkStatus.Value = const_cast<char*>(WaitForSyncMsg);
    WaitingForSync = 1;
  } else {
    HkStatus.Value = const_cast<char*>(RunningMsg);
    WaitingForSync = 0;
  }
  // Points at the setup's own text, so a name written there later appears at the next redraw.
  ItRF.Value = UserSetup.RF;
  HkDP.Value = const_cast<char*>(ProbeList[IdispProbe]);
  // With the analog input off, the entry at MaxAdChan is shown instead of the chosen channel.
  HkDA.Value = const_cast<char*>(AdChannelList[UserSetup.AdOn ? DisplaySetup.Iad : MaxAdChan]);
  HkFilter.Value = const_cast<char*>(DFList[DisplaySetup.Idf]);
  RecordADDat = AnalogOption && RecordingON && UserSetup.AdOn ? 1 : 0;

  // One clock reading serves both time items, so they show the same time at first.
  GetDateTime(CurrentTime);
  SetItemTime(&ItST);
  SetItemTime(&ItCT);
  char text[8];
  std::snprintf(text, sizeof text, "%4d", EventCounter);
  UpdateItemValue(&HkMP, text);
  ShowRealTimeDisplay();
  ShowTankViewTrace(TraceTimeStep);
  return 0;
}
