/*
 * Draws everything the diagnostic shows: the static screen, the numbers and curves of each pass,
 * and the pause notice. ShowScreen must run before the pass functions, because it builds the plot
 * frame in the state that DrawProfiles then clears and draws into. It runs again whenever the
 * probe kind or zoom changes, while the pass functions overwrite only their own areas.
 */
#include "programs/diagnostic/prbdiag/profile_screen.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/graphics/graphics.h"
#include "programs/diagnostic/prbdiag/probe_kinds.h"
#include "ui/graphics/curves.h"
#include "ui/graphics/screen.h"

namespace {

constexpr int kBeamColor[kProfileBeams] = {15, 14, 2};
constexpr const char* kKeyLegend =
    "S - 5-cm probe  L - 10-cm Probe  O - Ocean Probe  SPACE - Pause  ESC - Exit";

}  // namespace

void InitPlotFrames(PrbdiagState& st, std::int16_t lo, std::int16_t hi) {
  PlotFrameType& f = st.AmpFr;
  // Starts from a fresh frame, so no setting of the previous one carries over into a redraw.
  f = PlotFrameType{};
  std::snprintf(f.Title, sizeof f.Title, "%s", "Amp");
  f.FrameColor = 0;
  f.Xo = 60;
  f.Yo = 430;
  f.XLen = static_cast<std::int16_t>(ScrMaxX - 120);
  f.YLen = 330;
  f.XNDiv = 10;
  f.YNDiv = 20;
  f.XTickLen = 5;
  f.YTickLen = 5;
  f.LineColor = 15;
  f.Gridded = 1;
  f.GridColor = 7;
  f.XLabels = 1;
  f.YLabels = 1;
  f.LabelSize = 1;
  f.LabelColor = 15;
  f.LabelBackground = 1;
  f.XTickSkip = 1;
  f.YTickSkip = 1;
  f.XHorOrVertLabel = 0;
  f.YHorOrVertLabel = 0;
  f.XNDigits = 6;
  f.YNDigits = 6;
  f.XNDecimals = 0;
  f.YNDecimals = 1;
  f.XLoVal = lo;
  f.XHiVal = hi;
  // The amplitude range comes from the state, whereas the time range is passed in because it
  // depends on the zoom.
  f.YLoVal = st.AmpLo;
  f.YHiVal = st.AmpHi;
  DrawPlotFrame(&f);
}

void ShowProbeType(const PrbdiagState& st) {
  pc::gotoxy(st.TypeX, st.TypeY);
  pc::StdPrintf("%s", kDiagProbeKind[st.ProbeType].Name);
}

void ShowScreen(PrbdiagState& st) {
  // Wipes the whole screen, so labels, legends and frame must all be drawn again; the numbers and
  // curves return with the next pass.
  pc::cleardevice();
  pc::gotoxy(1, 1);
  // Zoomed, the axis runs over the peak window in cycles: for the 5-cm probe 3 x 20 = 60 to 3 x 45
  // = 135. Otherwise it runs to 750, beyond the last sample at 597.
  if (st.Zoom)
    InitPlotFrames(st, static_cast<std::int16_t>(kSampleCycles * st.xpeak1),
                   static_cast<std::int16_t>(kSampleCycles * st.xpeak2));
  else
    InitPlotFrames(st, 0, 750);
  st.TypeX = pc::wherex();
  st.TypeY = pc::wherey();
  ShowProbeType(st);
  // Continues on the line of the probe name, where ShowProbeType left the cursor.
  if (st.OutData) pc::StdPrintf("     Output File: %s", st.Fdata);
  pc::gotoxy(1, 3);
  pc::StdPrintf("Noise Level:    Beam1:       Beam2:       Beam3:");
  pc::StdPrintf("\nPeak  Level:    Beam1:       Beam2:       Beam3:");
  pc::StdPrintf("\nPeak  Pos:      Beam1:       Beam2:       Beam3:");
  FullPort();
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::TOP_TEXT);
  pc::setcolor(15);
  pc::outtextxy(320, 450, kDiagProbeKind[st.ProbeType].Legend);
  pc::setcolor(14);
  pc::outtextxy(320, 470, kKeyLegend);
}

// Rewrites the three label lines of ShowScreen from the same starting cell, now with values. The
// minimum width of 3 keeps the columns aligned and clears old digits for values of up to three
// characters.
void ShowLevels(const ProfileLevels& v) {
  pc::gotoxy(1, 3);
  pc::StdPrintf("Noise Level:    Beam1: %3ld   Beam2: %3ld   Beam3: %3ld", static_cast<long>(v.Noise[0]),
                static_cast<long>(v.Noise[1]), static_cast<long>(v.Noise[2]));
  pc::StdPrintf("\nPeak  Level:    Beam1: %3d   Beam2: %3d   Beam3: %3d", v.Peak[0], v.Peak[1], v.Peak[2]);
  pc::StdPrintf("\nPeak  Pos:      Beam1: %3d   Beam2: %3d   Beam3: %3d", v.PeakPos[0], v.PeakPos[1],
                v.PeakPos[2]);
  pc::StdFlush();
}

void DrawProfiles(const PrbdiagState& st, const std::int16_t* profiles) {
  ClearPlotFrame(&st.AmpFr);
  // All beams share one time axis; beam b starts at word b * nsamp, so beam 3 begins at word 400
  // for 200 samples.
  for (int b = 0; b < kProfileBeams; ++b)
    DrawIntPlotCurve(&st.AmpFr, st.x, profiles + b * st.nsamp, st.nsamp, 0, 0, 0, kBeamColor[b]);
}

void ShowPaused() {
  pc::textcolor(14);
  pc::gotoxy(56, 3);
  pc::cprintf("        PAUSED");
  pc::gotoxy(56, 4);
  pc::cprintf("<Press ENTER to continue>");
}

// The blank fields of 14 and 25 characters match the lengths of the two ShowPaused texts, so
// changing a text means changing its width here too.
void ClearPaused() {
  pc::gotoxy(56, 3);
  pc::cprintf("%14s", "");
  pc::gotoxy(56, 4);
  pc::cprintf("%25s", "");
  pc::textcolor(15);
}
