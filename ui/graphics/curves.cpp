/*
 * Scales data values to pixels and draws them as lines. The integer and float curves take the same
 * course: set colour and line style, select the frame's viewport, scale each point into a Polyline
 * that is broken at gaps, flush it, and return to the full port. DrawPlotCurve skips the scaling
 * and takes pairs such as ScaleIntPlotCurve writes. Rows are subtracted from YLen because screen
 * rows grow downward while data values grow upward.
 */
#include "ui/graphics/curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/graphics/graphics.h"
#include "ui/graphics/screen.h"

namespace {

constexpr int kPolylinePoints = 255;

std::int64_t ClampToInt32(double v) {
  // NaN comes from a zero length over an empty range. It must be caught first, since clamp would
  // pass it through and converting it to an integer is undefined; an infinite scale is clamped to
  // a limit.
  if (std::isnan(v)) return 0;
  return static_cast<std::int64_t>(std::clamp<double>(
      std::trunc(v), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t ClampToInt32(std::int64_t v) {
  return std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
}

// The 16.16 fixed-point scale and the rounded origin of one axis.
struct FixedAxis {
  std::int64_t scale;
  std::int64_t origin;
  // Pixel offset of a data value: (value - origin) * scale / 65536, toward zero. Both
  // factors stay within 32 bits, so the product fits 64.
  std::int64_t Offset(std::int16_t v) const {
    const std::int64_t d = ClampToInt32(std::int64_t{v} - origin);
    return (d * scale) / 65536;
  }
};

// A length of 200 over 0 to 1000 gives 13107.2, cut to 13107. The value 500 then maps to 6553500 /
// 65536, which is offset 99 rather than 100, so integer curves can fall a pixel short of the exact
// position.
FixedAxis MakeFixedAxis(std::int16_t len, float lo, float hi) {
  const float range = hi - lo;
  return {ClampToInt32(static_cast<double>(len) / static_cast<double>(range) * 65536.0),
          RoundPixel(lo)};
}

void SetLineStyle(std::int16_t style, std::uint16_t pattern, std::int16_t thickness) {
  pc::setlinestyle(style, pattern, thickness);
}

// Collects points into polylines of at most 255 and hands them to the library; a full
// polyline is drawn and the next one begins with its last point.
class Polyline {
 public:
  void Add(std::int64_t x, std::int64_t y) {
    points_[2 * count_] = static_cast<int>(ClampToInt32(x));
    points_[2 * count_ + 1] = static_cast<int>(ClampToInt32(y));
    ++count_;
    // undrawn_ is kept apart from count_ because a carried-over point counts in the buffer but is
    // already on the screen. After exactly 255 points Break therefore draws nothing more.
    ++undrawn_;
    if (count_ == kPolylinePoints) {
      pc::drawpoly(count_, points_.data());
      // Repeating the last point keeps the line joined: 300 points go out as one polyline of 255
      // and one of 46.
      points_[0] = points_[2 * (count_ - 1)];
      points_[1] = points_[2 * (count_ - 1) + 1];
      count_ = 1;
      undrawn_ = 0;
    }
  }
  // Draws what has not been drawn yet and starts afresh (at a gap and at the end).
  void Break() {
    if (undrawn_ > 0) pc::drawpoly(count_, points_.data());
    count_ = 0;
    undrawn_ = 0;
  }

 private:
  std::array<int, 2 * kPolylinePoints> points_{};
  int count_ = 0;
  int undrawn_ = 0;
};

}  // namespace

void DrawIntPlotCurve(const PlotFrameType* pf, const std::int16_t* X, const std::int16_t* Y,
                      std::int16_t n, std::int16_t style, std::uint16_t pattern,
                      std::int16_t thickness, std::int16_t color) {
  pc::setcolor(color);
  SetLineStyle(style, pattern, thickness);
  SetPlotViewPort(pf);
  const FixedAxis xs = MakeFixedAxis(pf->XLen, pf->XLoVal, pf->XHiVal);
  const FixedAxis ys = MakeFixedAxis(pf->YLen, pf->YLoVal, pf->YHiVal);
  Polyline line;
  for (int i = 0; i < n; ++i) {
    // A gap mark in either coordinate drops the point and ends the line there, so the points on
    // its two sides are not joined.
    if (X[i] > kIntGap && Y[i] > kIntGap) {
      // The -1 puts XLoVal, when it is a whole number, at column -1, just left of the viewport,
      // and YLoVal at row YLen - 1.
      line.Add(xs.Offset(X[i]) - 1, pf->YLen - ys.Offset(Y[i]) - 1);
    } else {
      line.Break();
    }
  }
  // Flushes the points gathered since the last gap or full polyline; without it the end of the
  // curve would be lost.
  line.Break();
  FullPort();
}

void DrawRealPlotCurve(const PlotFrameType* pf, const float* X, const float* Y, std::int16_t n,
                       std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
                       std::int16_t color) {
  pc::setcolor(color);
  SetLineStyle(style, pattern, thickness);
  SetPlotViewPort(pf);
  const float xs = static_cast<float>(pf->XLen) / (pf->XHiVal - pf->XLoVal);
  const float ys = static_cast<float>(pf->YLen) / (pf->YHiVal - pf->YLoVal);
  Polyline line;
  for (int i = 0; i < n; ++i) {
    // A NaN coordinate fails the comparison too and so acts as a gap.
    if (X[i] < kRealGap && Y[i] < kRealGap) {
      const double col = static_cast<double>(X[i] - pf->XLoVal) * xs;
      const double row = static_cast<double>(Y[i] - pf->YLoVal) * ys;
      // No -1 here, unlike the integer curve, so the same data lies one pixel further right and
      // down.
      line.Add(RoundPixel(col), std::int64_t{pf->YLen} - RoundPixel(row));
    } else {
      line.Break();
    }
  }
  line.Break();
  FullPort();
}

void ScaleIntPlotCurve(const PlotFrameType* pf, const std::int16_t* X, const std::int16_t* Y,
                       std::int16_t* out, std::int16_t n) {
  const FixedAxis xs = MakeFixedAxis(pf->XLen, pf->XLoVal, pf->XHiVal);
  const FixedAxis ys = MakeFixedAxis(pf->YLen, pf->YLoVal, pf->YHiVal);
  // Positions far outside the frame stop at the 16-bit limits instead of wrapping to the other
  // side. The result can equal kIntGap, which does no harm in DrawPlotCurve, as that has no gap
  // test.
  auto to16 = [](std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32767, 32767));
  };
  for (int i = 0; i < n; ++i) {
    out[2 * i] = to16(xs.Offset(X[i]) - 1);
    out[2 * i + 1] = to16(pf->YLen - ys.Offset(Y[i]) - 1);
  }
}

void DrawPlotCurve(const PlotFrameType* pf, const std::int16_t* pairs, std::int16_t n,
                   std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
                   std::int16_t color) {
  pc::setcolor(color);
  SetLineStyle(style, pattern, thickness);
  SetPlotViewPort(pf);
  if (n > 0) {
    // The library takes int coordinates, so the 16-bit pairs are widened into a copy; pairs must
    // hold 2 * n values.
    const std::vector<int> points(pairs, pairs + 2 * n);
    pc::drawpoly(n, points.data());
  }
  FullPort();
}

void Draw_Line(std::int16_t style, std::uint16_t pattern, std::int16_t thickness,
               std::int16_t color, std::int16_t n, const std::int16_t* X, const std::int16_t* Y) {
  pc::setcolor(color);
  SetLineStyle(style, pattern, thickness);
  // Colour and line style stay changed even when there is nothing to draw. A single point only
  // moves the current position.
  if (n < 1) return;
  pc::moveto(X[0], Y[0]);
  for (int i = 1; i < n; ++i) pc::lineto(X[i], Y[i]);
}

void DrawPlotMarker(PlotMarkerType* m) {
  const PlotFrameType* pf = m->PF;
  // The clamped ends are written back to the caller's marker.
  if (m->Start < pf->XLoVal) m->Start = pf->XLoVal;
  if (m->End > pf->XHiVal) m->End = pf->XHiVal;
  // Xo and Yo are used as full-screen coordinates, so the frame's viewport must not be active. Yo
  // is the bottom line and Yo - YLen the top.
  FullPort();
  const float s = static_cast<float>(pf->XLen) / (pf->XHiVal - pf->XLoVal);
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(pf->LineColor);
  // Drawn before the marker, the outline covers marks left on it by an earlier call.
  pc::rectangle(pf->Xo, pf->Yo, pf->Xo + pf->XLen, pf->Yo - pf->YLen);
  // With Xo 50, XLen 200 and a range of 0 to 10, a Start of 2.5 gives 50 + 2.5 * 20 = 100.
  const auto x1 = static_cast<int>(ClampToInt32(pf->Xo + static_cast<double>(m->Start - pf->XLoVal) * s));
  const auto x2 = static_cast<int>(ClampToInt32(pf->Xo + static_cast<double>(m->End - pf->XLoVal) * s));
  pc::setcolor(m->Color);
  pc::line(x1, pf->Yo, x2, pf->Yo);
  pc::line(x1, pf->Yo - pf->YLen, x2, pf->Yo - pf->YLen);
}
