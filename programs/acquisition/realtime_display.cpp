/*
 * Draws and refreshes the acquisition screen for the probe in DispProbe. MakeRealTimeDisplay
 * builds the items from one table before ShowRealTimeDisplay draws them, and ShowTankViewTrace
 * sets up the two strip charts. For a sample, ComputeSampleDisplayValues fills UserVel and
 * MeanAmpCor first, since both the running means and the traces read them. UpdateDisplay then
 * turns the means into text at a slower pace. Chart drawing moves the viewport, so routines that
 * draw items set the full screen again first.
 */
#include "programs/acquisition/realtime_display.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "probe/screen_colors.h"
#include "probe/item_units.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_state.h"
#include "ui/graphics/curves.h"
#include "ui/graphics/plot_frame.h"
#include "ui/graphics/screen.h"

// Zero-initialised, so an item that has not been made has a null Name; ShowTankViewTrace relies on
// this.
ItemType ItFS{}, ItDS{}, ItRT{}, ItST{}, ItCT{}, ItTT{}, ItSN{};
ItemType ItVRname{}, ItVRval{}, ItADname{}, ItADval{};
ItemType ItVx{}, ItVy{}, ItVz{}, ItSnr1{}, ItSnr2{}, ItSnr3{}, ItC1{}, ItC2{}, ItC3{}, ItB1{},
    ItB2{}, ItB3{};
ItemType HkDP{}, HkDA{}, HkTS{}, HkTrace{}, HkVS{}, HkFilter{}, HkMP{}, HkRst{};
ItemType HkStatus{}, HkRecord{}, HkStopRecord{}, HkPause{}, HkResume{}, HkStop{};

TraceType VelTr{};
TraceType AmpCorTr{};
std::int32_t NVarfilter = 1;
DisplayMeansType DispAcc{};
DisplayValuesType DispVals{};

namespace {

// The item table: name, position, value cells (0 none), own value buffer.
struct ItemSpec {
  ItemType* item;
  const char* name;
  std::int16_t x, y, value_cells;
  // True gives the item a buffer that UpdateItemValue fills; false leaves Value to be pointed at
  // text kept elsewhere, such as a list entry or UserSetup.RF.
  bool own;
};

// In the order they are made. The names carry the metric unit words; English units
// put theirs in with SetItemUnits.
const ItemSpec kItems[] = {
    {&ItRF, "Recording To File      ", 10, 20, 39, false},
    {&ItFS, "File Size  (kb)        ", 10, 32, 10, true},
    {&ItDS, "Disk Space (kb)        ", 10, 44, 10, true},
    {&ItRT, "Recording Time Left (h)", 10, 56, 10, true},
    {&ItST, "Start   Time    ", 298, 32, 10, true},
    {&ItCT, "Current Time    ", 298, 44, 10, true},
    {&ItTT, "Test    Time (s)", 298, 56, 10, true},
    {&ItSN, "Sample Number   ", 298, 68, 10, true},
    {&ItVRname, " Vel Range ", 540, 20, 0, false},
    {&ItVRval, "", 540, 32, 11, true},
    {&ItADname, " AD Count  ", 540, 50, 0, false},
    {&ItADval, "", 540, 62, 11, true},
    {&ItVx, "Vx (cm/s)", 10, 90, 10, true},
    {&ItVy, "Vy (cm/s)", 10, 102, 10, true},
    {&ItVz, "Vz (cm/s)", 10, 114, 10, true},
    {&ItSnr1, "Snr1 (db)", 180, 90, 6, true},
    {&ItSnr2, "Snr2 (db)", 180, 102, 6, true},
    {&ItSnr3, "Snr3 (db)", 180, 114, 6, true},
    {&ItC1, "Corr1 (%)", 320, 90, 6, true},
    {&ItC2, "Corr2 (%)", 320, 102, 6, true},
    {&ItC3, "Corr3 (%)", 320, 114, 6, true},
    {&ItB1, "\xE5Vx (cm/s)", 460, 90, 10, true},  // 0xE5: sigma
    {&ItB2, "\xE5Vy (cm/s)", 460, 102, 10, true},
    {&ItB3, "\xE5Vz (cm/s)", 460, 114, 10, true},
    {&HkDP, "F1 - Display Probe ", 4, 382, 3, false},
    {&HkDA, "F2 - Display AD Ch#", 4, 400, 3, false},
    {&HkTS, "F3 - Change Time Span ", 4, 436, 0, false},
    {&HkTrace, "F4 - Change Trace Vel ", 4, 448, 0, false},
    {&HkVS, "F5 - Change Vel Scale ", 4, 460, 0, false},
    {&HkFilter, "F6 - Filter (s) ", 196, 436, 6, false},
    {&HkMP, "F7 - Mark Point ", 196, 448, 6, true},
    {&HkRst, "F9 - Reset Trace      ", 196, 460, 0, false},
    {&HkStatus, "Status", 388, 424, 22, false},
    {&HkRecord, "[Ctl Q]   - Record Burst    ", 388, 436, 0, false},
    {&HkStopRecord, "                            ", 388, 436, 0, false},
    {&HkPause, "Space Bar - Pause Display   ", 388, 448, 0, false},
    {&HkResume, "Space bar - Resume Display  ", 388, 448, 0, false},
    {&HkStop, "[Alt] F10 - STOP Program    ", 388, 460, 0, false},
};

// Drawn by ShowRealTimeDisplay, in this order.
ItemType* const kShown[] = {
    &ItST,  &ItCT,  &ItTT,   &ItSN,   &ItVRname, &ItVRval, &ItADname, &ItADval, &ItVx,
    &ItVy,  &ItVz,  &ItSnr1, &ItSnr2, &ItSnr3,   &ItC1,    &ItC2,     &ItC3,    &ItB1,
    &ItB2,  &ItB3,  &ItRF,   &ItFS,   &ItDS,     &ItRT,    &HkDP,     &HkDA,    &HkTS,
    &HkVS,  &HkTrace, &HkFilter, &HkMP, &HkRst, &HkPause, &HkStop,   &HkStatus, &HkStopRecord,
};

ItemType* const kVelItems[3] = {&ItVx, &ItVy, &ItVz};
ItemType* const kSnrItems[3] = {&ItSnr1, &ItSnr2, &ItSnr3};
ItemType* const kCorItems[3] = {&ItC1, &ItC2, &ItC3};
ItemType* const kVarItems[3] = {&ItB1, &ItB2, &ItB3};

// Also guards the index into JexADDat: callers read a channel after this has confirmed that Iad is
// 0 to 7.
bool AdShown() { return UserSetup.AdOn != 0 && DisplaySetup.Iad >= 0 && DisplaySetup.Iad < 8; }

int Nbeams() { return JexConf[DispProbe].ProbeNbeams; }

// The velocities come from UserVel, not from JexDat, so ComputeSampleDisplayValues must already
// have run for the same sample.
DisplaySampleType CurrentSample() {
  const JexDatType& d = JexDat[DispProbe];
  return {UserVel, d.Amp, d.Cm, Nbeams(), AdShown(), AdShown() ? JexADDat[DisplaySetup.Iad] : std::int16_t{0}};
}

// Curve colour words (colour, line style in the high byte).
// On a colour screen solid lines in 15, 14, 2 and 4; monochrome all in 15, with the line
// styles solid, dotted, centre and dashed.
void CurveColors(std::int16_t colors[4]) {
  // In monochrome the curve number becomes the line style: curve 2 gives 15 | (2 << 8) = 0x20F,
  // which LegendEntry splits into colour 15 and style 2.
  constexpr std::int16_t kColours[4] = {15, 14, 2, 4};
  for (int k = 0; k < 4; ++k)
    colors[k] = MonochromeDisplay ? static_cast<std::int16_t>(15 | (k << 8)) : kColours[k];
}

void FillFrame(PlotFrameType& pf, const char* title, std::int16_t yo, std::int16_t ylen,
               std::int16_t ydiv, std::int16_t xtick, std::int16_t xlabels, float ylo, float yhi,
               std::int16_t yskip, std::int16_t ydigits, std::int16_t ydecimals) {
  // Clears the whole frame first, so nothing from an earlier scale or unit choice is left in
  // fields not set below.
  pf = PlotFrameType{};
  std::snprintf(pf.Title, sizeof pf.Title, "%s", title);
  pf.FrameColor = 0;
  pf.Xo = 60;
  pf.Yo = yo;
  // Leaves 60 pixels on each side. With ScrMaxX 639 the frame is 519 long and ends at x = 579,
  // which leaves room for the legend that starts at 594.
  pf.XLen = static_cast<std::int16_t>(ScrMaxX - 120);
  pf.YLen = ylen;
  pf.XNDiv = 10;
  pf.YNDiv = ydiv;
  pf.XTickLen = xtick;
  pf.YTickLen = 5;
  pf.LineColor = 15;
  pf.Gridded = 1;
  pf.GridColor = 7;
  pf.XLabels = xlabels;
  pf.YLabels = 1;
  pf.XLoVal = 0;
  pf.XHiVal = TraceTimeScale;
  pf.YLoVal = ylo;
  pf.YHiVal = yhi;
  pf.XTickSkip = 1;
  pf.YTickSkip = yskip;
  pf.XHorOrVertLabel = 0;
  pf.YHorOrVertLabel = 0;
  pf.LabelSize = 1;
  pf.LabelColor = 15;
  pf.LabelBackground = MonochromeDisplay ? 0 : 1;
  pf.XNDigits = 6;
  pf.YNDigits = ydigits;
  pf.XNDecimals = 0;
  pf.YNDecimals = ydecimals;
}

// One legend entry: a 10-pixel line in the curve's colour and style, and its label.
void LegendEntry(int x0, int y, std::int16_t color_word, const char* label) {
  const int color = color_word & 0xFF;
  pc::setlinestyle(color_word >> 8, 0, pc::NORM_WIDTH);
  pc::setcolor(color);
  pc::line(x0, y, x0 + 10, y);
  pc::outtextxy(x0 + 15, y, label);
}

void DrawLegends() {
  std::int16_t colors[4];
  CurveColors(colors);
  const PlotFrameType& v = VelTr.PF;
  // The frames may have left their own viewport set, while the legend positions are whole-screen
  // coordinates.
  FullPort();
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  pc::setcolor(v.LabelColor);
  // Yo is the bottom edge of the frame, so adding 15 puts the axis title below it.
  pc::outtextxy(v.Xo + v.XLen / 2, v.Yo + 15, "Time (s)");

  pc::settextjustify(pc::LEFT_TEXT, pc::CENTER_TEXT);
  const int x0 = v.Xo + v.XLen + 15;
  // Centres the three rows on the frame: with Yo 385 and YLen 150 they fall at 285, 310 and 335.
  const int y0 = v.Yo - v.YLen / 2 - 25;
  pc::setfillstyle(pc::SOLID_FILL, v.FrameColor);
  // Wipes the old names, since the trace choice may now show fewer of them.
  pc::bar(x0 - 3, y0 - 10, x0 + 42, y0 + 60);
  const char* const names[3] = {"Vx", "Vy", "Vz"};
  // A single curve keeps its usual row and colour: Itr 2 draws just "Vy", at y0 + 25.
  for (int k = 0; k < 3; ++k)
    if (DisplaySetup.Itr == 0 || DisplaySetup.Itr == k + 1) LegendEntry(x0, y0 + 25 * k, colors[k], names[k]);

  const PlotFrameType& s = AmpCorTr.PF;
  // With Yo 210 and YLen 50 the top is 160, so the two entries lie at 175 and 195.
  const int top = s.Yo - s.YLen;
  pc::setfillstyle(pc::SOLID_FILL, s.FrameColor);
  pc::bar(x0 - 3, top + 5, x0 + 42, top + 45);
  LegendEntry(x0, top + 15, colors[0], "SNR");
  LegendEntry(x0, top + 35, colors[1], "COR");
}

void DrawNormal(ItemType* item) {
  SetItemColor(0);
  DrawItem(item);
}

void TimeText(char (&text)[16]) {
  char t[12];
  MakeTimeStr(CurrentTime, t, sizeof t);
  std::snprintf(text, sizeof text, " %s", t);
}

}  // namespace

// Stops at the first item that cannot be made and returns 1, so the screen should not be shown
// after a failure.
int MakeRealTimeDisplay() {
  SetItemSize(0);
  for (const ItemSpec& s : kItems) {
    // Drops any pointer left from earlier use; the owner of the text sets Value later.
    if (!s.own && s.value_cells > 0) s.item->Value = nullptr;
    if (MakeItem(s.item, s.name, s.x, s.y, 0, s.value_cells, s.own ? 1 : 0) != 0) return 1;
    // The third item of a group is the signal that all three names exist and can have their unit
    // words exchanged. Moving ItVz or ItB3 ahead of its group in the table would break this.
    if (s.item == &ItVz || s.item == &ItB3) {
      for (ItemType* it : s.item == &ItVz ? kVelItems : kVarItems) SetItemUnits(it, UserSetup.UN);
    }
  }
  // Set after the loop, which clears Value for items without a buffer. The item shows UserSetup.RF
  // directly, so that text is not copied.
  ItRF.Value = UserSetup.RF;
  char vr[16];
  // A user configuration takes precedence over the unit system, and no range is looked up for it.
  if (UseUserConf)
    std::snprintf(vr, sizeof vr, "%s", "  USER  ");
  else if (UserSetup.UN == 0)
    std::snprintf(vr, sizeof vr, "\xF1%s cm/s", VRListM[UserSetup.Ivr]);  // 0xF1: plus-minus
  else
    std::snprintf(vr, sizeof vr, "\xF1%s ft/s", VRListE[UserSetup.Ivr]);
  // Limited to the length of the item's own buffer, so a longer range text is cut.
  std::snprintf(ItVRval.Value, static_cast<std::size_t>(ItVRval.ValueLength), "%s", vr);
  return 0;
}

void ShowRealTimeDisplay() {
  pc::cleardevice();
  FullPort();
  DrawWindow(&TankViewWindow);
  FullPort();
  SetItemColor(0);
  // HkRecord and HkResume are left out because they share their places with HkStopRecord and
  // HkPause and are drawn when the state changes.
  for (ItemType* item : kShown) DrawItem(item);
}

void InitTankViewPlotFrames(double Dx) {
  char title[40];
  std::snprintf(title, sizeof title, "X/Y/Z Velocity %s", UserSetup.UN == 0 ? "(cm/s)" : "(ft/s)");
  // The velocity range is symmetric about zero, so the zero line lies in the middle of the frame.
  FillFrame(VelTr.PF, title, 385, 150, 10, 5, 1, -TraceVelScale, TraceVelScale, 5, 6, 1);
  FillFrame(AmpCorTr.PF, "Mean SNR (db) and Correlation (%)", 210, 50, 2, 1, 0, 0, 100, 1, 3, 0);
  std::int16_t colors[4];
  CurveColors(colors);
  InitTrace(&VelTr, Dx, 4, colors, 15);
  // Two curves use the first two colours, the same ones DrawLegends gives to SNR and COR.
  InitTrace(&AmpCorTr, Dx, 2, colors, 15);
}

void DrawTankViewPlotFrames() {
  DrawPlotFrame(&VelTr.PF);
  DrawPlotFrame(&AmpCorTr.PF);
}

// The frames must be filled before they are drawn, and the legends take their positions from those
// frames. Dx is the time step of the traces, and what they showed before is lost.
void ShowTankViewTrace(double Dx) {
  InitTankViewPlotFrames(Dx);
  DrawTankViewPlotFrames();
  DrawLegends();
  ResetTrace(&VelTr);
  ResetTrace(&AmpCorTr);
  // The velocity frame's labels and their surround reach over the F1 and F2 items.
  FullPort();
  // The charts can be drawn before the items exist, hence the test for a name.
  if (HkDP.Name != nullptr) DrawNormal(&HkDP);
  if (HkDA.Name != nullptr) DrawNormal(&HkDA);
}

void SetDisplayFilter() {
  // The length depends on both the chosen filter time and the sampling rate, so call this again
  // after either changes.
  NVarfilter = DisplayFilterLength(DFList[DisplaySetup.Idf], UserSetup.SR);
}

// Leaves FirstPoint alone; AccDispData starts new means when that flag is set.
void ClearDisplayMeans() {
  DispAcc = DisplayMeansType{};
  DispVals = DisplayValuesType{};
}

void MarkDataPoint() {
  // Converts the pen's time to pixels from the left edge: 5 s with XLoVal 0 and a scale of 51.9
  // gives 259.
  const auto x = static_cast<int>((VelTr.OldX - VelTr.PF.XLoVal) * VelTr.XScale);
  const int y2 = VelTr.PF.YLen - 2;
  for (const PlotFrameType* pf : {&VelTr.PF, &AmpCorTr.PF}) {
    // Coordinates are now relative to this frame. The same x fits both charts because they share
    // left edge, length and time range.
    SetPlotViewPort(pf);
    pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
    pc::setcolor(MonochromeDisplay ? 15 : 5);
    pc::line(x, 1, x, y2);
  }
  // After 999 the count returns to 0, which keeps it within the five-character text.
  EventCounter = static_cast<std::int16_t>((EventCounter + 1) % 1000);
  char text[8];
  std::snprintf(text, sizeof text, "%5d", EventCounter);
  // Needed because the loop leaves the viewport on the second chart, while the item has a
  // whole-screen position.
  FullPort();
  SetItemColor(0);
  UpdateItemValue(&HkMP, text);
  DrawItem(&HkMP);
}

// Run this for a new sample before AccDispData and AdvanceTankViewTraces, which take their values
// from UserVel and MeanAmpCor.
void ComputeSampleDisplayValues() {
  const JexDatType& d = JexDat[DispProbe];
  ComputeUserVel(d.XYZVel, Nbeams(), VelScaleFact, UserVel);
  MeanAmpCor[0] = MeanSnr(d.Amp, JexCtl[DispProbe].NoiseLevel, Nbeams());
  MeanAmpCor[1] = MeanCor(d.Cm, Nbeams());
}

void AccDispData() {
  const DisplaySampleType s = CurrentSample();
  if (FirstPoint) {
    // The first sample sets the starting means and then goes through the step below like the
    // others.
    StartDisplayMeans(DispAcc, s, StartingVelocityNoise(VelScaleFact, ReadSpdRange(), UserSetup.SR));
    FirstPoint = 0;
  }
  StepDisplayMeans(DispAcc, s, NVarfilter);
}

void CompMeanDispData() { CompMeanDisplayValues(DispAcc, JexCtl[DispProbe].NoiseLevel, Nbeams(), DispVals); }

void AdvanceTankViewTraces() {
  // The fourth velocity curve carries the analog channel, scaled to the velocity axis. It must be
  // set before VelocityTraceValues reads UserVel. With no channel shown, 0 is passed so that
  // JexADDat is not indexed with an invalid Iad.
  UserVel[3] = AnalogTraceValue(AdShown(), AdShown() ? JexADDat[DisplaySetup.Iad] : std::int16_t{0},
                                TraceAdScale, TraceVelScale, TraceAdBad);
  float values[4];
  VelocityTraceValues(UserVel, DisplaySetup.Itr, values);
  UpdateTrace(&VelTr, values);
  UpdateTrace(&AmpCorTr, MeanAmpCor);
}

void UpdateDisplay(std::int16_t flag) {
  // A flag of 0 forces a refresh. Otherwise a call within the same clock second returns here,
  // which also sets the pace of the blinking below.
  if (flag != 0 && CurrentTime.hour == LastTime.hour && CurrentTime.minute == LastTime.minute &&
      CurrentTime.second == LastTime.second)
    return;
  LastTime = CurrentTime;
  FullPort();
  SetItemColor(0);
  char text[40];
  if (RecordingON) {
    // Shown in whole kilobytes: 2500000 bytes gives 2441.
    std::snprintf(text, sizeof text, "%9ld", static_cast<long>(BytesInFile / 1024));
    UpdateItemValue(&ItFS, text);
    std::snprintf(text, sizeof text, "%9ld", static_cast<long>(DiskSpace / 1024));
    UpdateItemValue(&ItDS, text);
    std::snprintf(text, sizeof text, "%9.1f", static_cast<double>(DiskSpace * BytesToHours));
    UpdateItemValue(&ItRT, text);
  } else {
    // Empty texts remove the file figures when nothing is being recorded.
    UpdateItemValue(&ItFS, "");
    UpdateItemValue(&ItDS, "");
    UpdateItemValue(&ItRT, "");
  }
  char time_text[16];
  TimeText(time_text);
  UpdateItemValue(&ItCT, time_text);
  std::snprintf(text, sizeof text, "%9ld", static_cast<long>(TestTime));
  UpdateItemValue(&ItTT, text);
  std::snprintf(text, sizeof text, "%9ld", static_cast<long>(DispSampleNum));
  UpdateItemValue(&ItSN, text);

  CompMeanDispData();
  // While the display is paused, the current sample's values replace those just taken from the
  // means, so this must follow CompMeanDispData.
  if (Pause) CurrentSampleDisplayValues(CurrentSample(), JexCtl[DispProbe].NoiseLevel, DispVals);
  DisplayTextsType t;
  FormatDisplayTexts(DispVals, AdShown(), t);
  for (int j = 0; j < 3; ++j) {
    UpdateItemValue(kVelItems[j], t.Vel[j]);
    UpdateItemValue(kSnrItems[j], t.Snr[j]);
    UpdateItemValue(kCorItems[j], t.Cor[j]);
    UpdateItemValue(kVarItems[j], t.Var[j]);
  }
  UpdateItemValue(&ItADval, t.Ad);

  if (RecordingON && PauseRecording) {
    // WarnOn remembers the blink phase: a refresh that finds it set releases the status item, the
    // next one selects it again.
    if (WarnOn) {
      SetItemColor(0);
      ReleaseItem();
      WarnOn = 0;
    } else {
      SelectItem(&HkStatus);
      WarnOn = 1;
    }
  }
}

void UpdateTimeDisplay() {
  FullPort();
  char text[16];
  TimeText(text);
  SetItemColor(0);
  UpdateItemValue(&ItCT, text);
  // UpdateDisplay does not touch ItST, so the start time stays as written here while ItCT moves
  // on.
  UpdateItemValue(&ItST, text);
}

void ShowStatus(const char* text) {
  FullPort();
  SetItemColor(0);
  // The item keeps this pointer, so the text must outlive the call; a local buffer would not do.
  HkStatus.Value = const_cast<char*>(text);
  DrawItem(&HkStatus);
}

void ShowBurstEnded() {
  FullPort();
  SetItemColor(0);
  DrawItem(&HkRecord);
  // The text is set before the item is selected, so that the selected item shows the new one.
  HkStatus.Value = const_cast<char*>(NoRecordMsg);
  SelectItem(&HkStatus);
}

void RedrawStatusAndBurstLegend() {
  FullPort();
  SetItemColor(0);
  // The blank legend is drawn outside a burst pause, which removes the offer to record a burst.
  DrawItem(RecordingON && PauseRecording ? &HkRecord : &HkStopRecord);
  // LastSelectedItem tells the present blink phase. The item is drawn directly in the selected
  // colours, so neither the selection nor WarnOn changes and the blinking goes on in step.
  if (LastSelectedItem == &HkStatus) {
    SetItemColor(1);
    DrawItem(&HkStatus);
    // Puts the normal colours back for whatever is drawn next.
    SetItemColor(0);
  } else {
    DrawItem(&HkStatus);
  }
}
