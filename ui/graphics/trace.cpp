/*
 * Turns each new sample into pixel rows and draws only the strip it adds to the plot. InitTrace
 * derives the scales from PF; UpdateTrace uses them to place the sample, clear the strip, join the
 * old rows to the new and move the cursor. OldX and OldY carry the pen from call to call, and
 * FirstPoint holds back the joining while OldY has no real rows.
 */
#include "ui/graphics/trace.h"

#include <algorithm>

#include "platform/graphics/graphics.h"
#include "ui/graphics/curves.h"

namespace {

std::int16_t PenColumn(const TraceType* t, float x) {
  return RoundPixel16(static_cast<double>(x - t->PF.XLoVal) * t->XScale);
}

// Erases the band from the old to the new pen column and regrids it.
void EraseAhead(TraceType* t, std::int16_t xo, std::int16_t xn) {
  if (xn <= xo) return;
  pc::setfillstyle(pc::SOLID_FILL, t->PF.FrameColor);
  SetPlotViewPort(&t->PF);
  // Column xo holds the end of the last segment, so clearing starts after it, except at the left
  // edge. The old cursor at xo + 1 falls inside the band.
  pc::bar(xo > 0 ? xo + 1 : xo, 0, xn, t->PF.YLen);
  if (t->PF.Gridded != 0) DrawGrid(&t->PF, xo, xn);
}

void DrawSegments(const TraceType* t, std::int16_t xo, std::int16_t xn) {
  for (int i = 0; i < t->Ny; ++i) {
    if (t->OldY[i] == kTraceInvalid || t->NewY[i] == kTraceInvalid) continue;
    pc::setlinestyle(t->Ystyle[i], 1, pc::NORM_WIDTH);
    pc::setcolor(t->Ycolor[i]);
    pc::line(xo, t->OldY[i], xn, t->NewY[i]);
  }
}

}  // namespace

void InitTrace(TraceType* t, double step, std::int16_t count, const std::int16_t* colors,
               std::int16_t cursor_color) {
  t->FirstPoint = 1;
  t->Dx = static_cast<float>(step);
  t->Ny = std::clamp<std::int16_t>(count, 0, kTraceCurves);
  for (int i = 0; i < t->Ny; ++i) {
    // Unsigned, so that the shift brings in no sign bits: 271 = 256 + 15 gives colour 15, style 1.
    const auto word = static_cast<std::uint16_t>(colors[i]);
    t->Ycolor[i] = static_cast<std::int16_t>(word & 0xFF);
    t->Ystyle[i] = static_cast<std::int16_t>(word >> 8);
    t->OldY[i] = 0;
    t->NewY[i] = 0;
  }
  t->MarkerColor = cursor_color;
  t->OldX = t->PF.XLoVal;
  t->NewX = -t->Dx;
  t->XScale = static_cast<float>(t->PF.XLen) / (t->PF.XHiVal - t->PF.XLoVal);
  t->YScale = static_cast<float>(t->PF.YLen) / (t->PF.YHiVal - t->PF.YLoVal);
}

void UpdateTrace(TraceType* t, const float* values) {
  const PlotFrameType& pf = t->PF;
  t->NewX = t->OldX + t->Dx;
  for (int i = 0; i < t->Ny; ++i) {
    // NaN fails this test too and becomes a gap.
    if (values[i] < kRealGap) {
      // With YLen 50, YLoVal 0 and YScale 0.5, a value of 50 gives 26.5, rounded to 27: row 23.
      const double scaled = static_cast<double>(values[i] - pf.YLoVal) * t->YScale + 1.5;
      t->NewY[i] = RoundPixel16(pf.YLen - static_cast<double>(RoundPixel(scaled)));
    } else {
      t->NewY[i] = kTraceInvalid;
    }
  }
  std::int16_t xo = PenColumn(t, t->OldX);
  std::int16_t xn = PenColumn(t, t->NewX);
  EraseAhead(t, xo, xn);
  SetPlotViewPort(&pf);
  if (t->FirstPoint != 1) DrawSegments(t, xo, xn);

  if (t->NewX >= pf.XHiVal) {
    // The sample that crossed the right edge is drawn again at the left edge.
    t->OldX = pf.XLoVal;
    // OldY is not yet updated, so the redrawn segment starts from the previous sample's row.
    t->NewX = pf.XLoVal + t->Dx;
    xo = PenColumn(t, t->OldX);
    xn = PenColumn(t, t->NewX);
    EraseAhead(t, xo, xn);
    SetPlotViewPort(&pf);
    DrawSegments(t, xo, xn);
  }

  SetPlotViewPort(&pf);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(t->MarkerColor);
  pc::line(xn + 1, 0, xn + 1, pf.YLen);

  for (int i = 0; i < t->Ny; ++i) t->OldY[i] = t->NewY[i];
  t->OldX = t->NewX;
  t->FirstPoint = 0;
}

void ResetTrace(TraceType* t) {
  // Keeps the next update from joining the stale OldY rows to its sample.
  t->FirstPoint = 1;
  t->OldX = t->PF.XLoVal;
  t->NewX = -t->Dx;
  ClearPlotFrame(&t->PF);
}
