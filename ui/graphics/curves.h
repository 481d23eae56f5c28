// Curves drawn in one call from arrays of data points inside a plot frame (plot_frame.h):
// integer data scaled to pixels in 16.16 fixed point, float data in floating point,
// handed to the graphics library as polylines of at most 255 points. Pixel positions
// are viewport coordinates of the frame's inside. The curve routines set the frame's
// viewport themselves and end with FullPort.
//
// Scale factors and positions that would leave the 32-bit range (empty or tiny value
// ranges, data far outside the frame) are computed wide and clamped, never wrapped.
#pragma once

#include <cstdint>

#include "ui/graphics/plot_frame.h"

// In integer curves a coordinate of -32767 or -32768 marks a gap; in float curves (and
// traces) a value of 1e30 or more does.
constexpr std::int16_t kIntGap = -32767;
constexpr float kRealGap = 1e30f;

// A point at XLoVal lies on the left frame line, one at YLoVal on the bottom one.
void DrawIntPlotCurve(const PlotFrameType* pf, const std::int16_t* X, const std::int16_t* Y,
                      std::int16_t n, std::int16_t style, std::uint16_t pattern,
                      std::int16_t thickness, std::int16_t color);
// A point at XLoVal lies on the first column inside the frame.
void DrawRealPlotCurve(const PlotFrameType* pf, const float* X, const float* Y, std::int16_t n,
                       std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
                       std::int16_t color);
// The pixel pairs DrawIntPlotCurve would draw, column then row, without the gap test.
void ScaleIntPlotCurve(const PlotFrameType* pf, const std::int16_t* X, const std::int16_t* Y,
                       std::int16_t* out, std::int16_t n);
// One polyline of `n` ready pixel pairs inside the frame.
void DrawPlotCurve(const PlotFrameType* pf, const std::int16_t* pairs, std::int16_t n,
                   std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
                   std::int16_t color);
// A polyline through (X[i], Y[i]) in the current viewport.
void Draw_Line(std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
               std::int16_t color, std::int16_t n, const std::int16_t* X, const std::int16_t* Y);

// A marked X interval of a plot frame.
struct PlotMarkerType {
  float Start, End;  // data units; DrawPlotMarker clamps them to the frame's X range
  std::int16_t Color;
  PlotFrameType* PF;
};
// Redraws the frame's outline and marks the interval over its bottom and top lines.
void DrawPlotMarker(PlotMarkerType* m);
