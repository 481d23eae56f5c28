// Sweeping strip-chart traces: up to five curves that grow by one sample per call inside
// a plot frame. The pen sweeps left to right, erasing and regridding a narrow band
// ahead of itself, wraps to the left edge at the end of the X range and shows its
// position with a vertical cursor line.
//
// Calling order: fill PF completely, InitTrace, DrawPlotFrame(&PF), then UpdateTrace
// once per sample; ResetTrace restarts at the left edge on a cleared frame. UpdateTrace
// leaves the frame's viewport set: call FullPort before drawing elsewhere.
#pragma once

#include <cstdint>

#include "ui/graphics/plot_frame.h"

constexpr int kTraceCurves = 5;
constexpr std::int16_t kTraceInvalid = -32768;  // OldY / NewY of an invalid sample

struct TraceType {
  std::int16_t FirstPoint;  // 1 until the first sample after InitTrace/ResetTrace is placed
  float Dx;                 // X step per sample, X data units
  float XScale;             // pixels per X unit
  float YScale;             // pixels per Y unit
  std::int16_t Ny;          // number of curves, 0 to 5
  float OldX;               // X of the pen (the last sample placed)
  float NewX;               // X of the sample being placed
  std::int16_t OldY[kTraceCurves];  // pixel rows at the pen, kTraceInvalid when invalid
  std::int16_t NewY[kTraceCurves];
  std::int16_t Ycolor[kTraceCurves];
  std::int16_t Ystyle[kTraceCurves];  // 0 solid, 1 dotted, 2 centre line, 3 dashed
  std::int16_t MarkerColor;           // the sweep cursor
  PlotFrameType PF;
};

// Each colour word gives a curve's colour (low byte) and line style (high byte). A count
// above 5 is taken as 5 and one below 0 as 0: the curve tables have five places. Nothing
// is drawn.
void InitTrace(TraceType* t, double step, std::int16_t count, const std::int16_t* colors,
               std::int16_t cursor_color);
// Places one sample: one value per curve, 1e30 or more for an invalid one (a gap). Finite
// values far outside the frame are clamped to 16-bit rows, so they are drawn off the
// frame and clipped, never taken for invalid.
void UpdateTrace(TraceType* t, const float* values);
// Restarts the sweep at the left edge and clears the frame; colours, styles, scales and
// OldY stay.
void ResetTrace(TraceType* t);
