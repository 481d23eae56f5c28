// The acquisition screen: one full 640 x 480 screen for the displayed probe, with value
// items (recording file, times, counters, velocity range, analog channel), the running
// means of the velocities, signal-to-noise ratios, correlations and velocity deviations,
// the hot-key legend, and two sweeping strip charts: the velocities with the chosen
// analog channel, and the mean signal-to-noise ratio with the mean correlation.
//
// The numbers are refreshed at most once per clock second; the traces advance with every
// sample. The computations behind the numbers are in display_values.h.
//
// Every routine here draws on the whole screen (FullPort first) except the trace
// advance, which leaves a plot frame's viewport set as the traces do.
#pragma once

#include <cstdint>

#include "programs/acquisition/display_values.h"
#include "ui/graphics/items.h"
#include "ui/graphics/trace.h"

// The screen's items (the recording-file item ItRF is in recording_item.h).
extern ItemType ItFS, ItDS, ItRT, ItST, ItCT, ItTT, ItSN;
extern ItemType ItVRname, ItVRval, ItADname, ItADval;
extern ItemType ItVx, ItVy, ItVz, ItSnr1, ItSnr2, ItSnr3, ItC1, ItC2, ItC3, ItB1, ItB2, ItB3;
extern ItemType HkDP, HkDA, HkTS, HkTrace, HkVS, HkFilter, HkMP, HkRst;
extern ItemType HkStatus, HkRecord, HkStopRecord, HkPause, HkResume, HkStop;

// The two strip charts: velocities Vx, Vy, Vz and the analog channel; mean ratio and
// correlation.
extern TraceType VelTr;
extern TraceType AmpCorTr;

// The display filter's length in samples (32 bits: 1200 s at 100 Hz is 120000).
extern std::int32_t NVarfilter;
// The running means and what the numbers show.
extern DisplayMeansType DispAcc;
extern DisplayValuesType DispVals;

// Makes every item (value buffers from the item kit's heap, freed by FiniMenuSystem)
// and fills the velocity-range value. Returns 0, or 1 when the item kit ran out of
// blocks (items after that are not made).
int MakeRealTimeDisplay();
// Clears the screen, draws the main window and every item that always shows.
void ShowRealTimeDisplay();
// Both plot frames and traces for `Dx` seconds per sample, from the scaling globals.
void InitTankViewPlotFrames(double Dx);
void DrawTankViewPlotFrames();
// Frames set up and drawn, the legends, both traces restarted at the left edge; then
// the F1 and F2 legend items, which the velocity frame's labels overlap, drawn again.
void ShowTankViewTrace(double Dx);
// NVarfilter from DisplaySetup.Idf and UserSetup.SR.
void SetDisplayFilter();
// Zeroes the running means (the start of a run).
void ClearDisplayMeans();
// An event mark in both charts at the velocity trace's pen; EventCounter + 1 (mod 1000)
// shown in the F7 item.
void MarkDataPoint();

// The displayed probe's values of the current sample (JexDat[DispProbe]): UserVel[0..2]
// and MeanAmpCor.
void ComputeSampleDisplayValues();
// The running means with the current sample; the first sample of a run (FirstPoint)
// starts them and clears FirstPoint.
void AccDispData();
// The display values from the running means.
void CompMeanDispData();
// Advances both traces by the current sample (UserVel[3] set from the analog channel).
void AdvanceTankViewTraces();
// Refreshes all numbers; with `flag` not 0 only when CurrentTime's second differs from
// the last refresh's (LastTime). During a burst pause the status item blinks, one
// phase per refresh.
void UpdateDisplay(std::int16_t flag);
// The start and current time items = " " + the time of CurrentTime.
void UpdateTimeDisplay();

// The status item showing `text` (one of the four status texts), drawn in the normal
// colours.
void ShowStatus(const char* text);
// The end of a burst on the screen: the legend offers a burst again and the status item,
// selected, shows the no-recording text.
void ShowBurstEnded();
// The status item and the burst legend drawn as they stand now (the blink phase and
// whether a burst pause is on), over whatever was put back on top of them.
void RedrawStatusAndBurstLegend();
