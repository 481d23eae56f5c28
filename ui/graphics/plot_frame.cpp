/*
 * Draws a plot's frame, axes, tick labels, title and grid from one filled record. DrawPlotFrame
 * paints the backgrounds, then describes the four sides as axis records derived from one another
 * and hands them to DrawAxis, with the grid last. ClearPlotFrame repaints just the inside, and
 * DrawGrid can also redo a band of columns. Positions are fractional steps rounded by
 * RoundPixel16, which keeps ticks, labels and grid lines aligned. Viewport, colour and line style
 * are state of the graphics library that outlasts each call, so a routine that doesn't set them
 * draws with whatever was left behind.
 */
#include "ui/graphics/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/graphics/graphics.h"
#include "ui/graphics/screen.h"
#include "util/strings.h"

std::int32_t RoundPixel(double v) {
  // NaN fails both range tests below and would reach the integer conversion, which is undefined
  // for it and for values out of range.
  if (std::isnan(v)) return 0;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  if (v >= kMax) return std::numeric_limits<std::int32_t>::max();
  if (v <= kMin) return std::numeric_limits<std::int32_t>::min();
  double whole = std::trunc(v);
  // The fraction is compared instead of adding 0.5 before truncating, so both signs round alike:
  // -2.5 truncates to -2, differs by 0.5 and becomes -3.
  if (std::fabs(v - whole) >= 0.5) whole += v >= 0 ? 1 : -1;
  return static_cast<std::int32_t>(std::clamp(whole, kMin, kMax));
}

std::int16_t RoundPixel16(double v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(RoundPixel(v), -32767, 32767));
}

void SetPlotViewPort(const PlotFrameType* pf) {
  pc::setviewport(pf->Xo + 1, pf->Yo - pf->YLen + 1, pf->Xo + pf->XLen - 1, pf->Yo - 1, 1);
}

// Coordinates are relative to the current viewport, which is not set here; DrawPlotFrame calls
// FullPort beforehand.
void DrawAxis(const AxisType* a) {
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(a->LineColor);
  const bool horizontal = a->Orientation == 0;
  if (horizontal) {
    pc::line(a->X, a->Y, a->X + a->Len, a->Y);
  } else {
    pc::line(a->X, a->Y, a->X, a->Y - a->Len);
  }
  // Also guards the divisions by NDiv further down.
  if (a->NDiv <= 0) return;

  // Only the step along the axis and the tick offset across it become nonzero, so one loop serves
  // both orientations.
  float dx = 0.0f, dy = 0.0f;
  int tick_x = 0, tick_y = 0;
  if (horizontal) {
    dx = static_cast<float>(a->Len) / static_cast<float>(a->NDiv);
    tick_y = a->TickLen;
  } else {
    // Screen rows grow downward, so going up the axis takes a negative step.
    dy = -static_cast<float>(a->Len) / static_cast<float>(a->NDiv);
    tick_x = -a->TickLen;
  }
  if (a->Mirror == 1) {
    tick_x = -tick_x;
    tick_y = -tick_y;
  }
  for (int i = 0; i <= a->NDiv; ++i) {
    // Multiplying afresh for each tick keeps rounding errors from adding up: Len 200 with NDiv 3
    // gives offsets 0, 67, 133 and 200.
    const int px = a->X + RoundPixel16(static_cast<double>(i) * dx);
    const int py = a->Y + RoundPixel16(static_cast<double>(i) * dy);
    pc::line(px, py, px + tick_x, py + tick_y);
  }
  if (a->Labels == 0) return;

  pc::setcolor(a->LabelColor);
  pc::settextstyle(pc::SMALL_FONT, a->HorOrVertLabel, a->LabelSize);
  // The text is anchored on the side facing the tick, so it extends away from the axis when ticks
  // point outward.
  if (horizontal) {
    pc::settextjustify(pc::CENTER_TEXT, a->Mirror == 1 ? pc::BOTTOM_TEXT : pc::TOP_TEXT);
  } else {
    pc::settextjustify(a->Mirror == 1 ? pc::LEFT_TEXT : pc::RIGHT_TEXT, pc::CENTER_TEXT);
  }
  const float vs = (a->HiVal - a->LoVal) / static_cast<float>(a->NDiv);
  const int skip = std::max<int>(a->TickSkip, 1);  // below 1 would never advance
  // The far end gets a label only if TickSkip divides NDiv: with NDiv 10 and TickSkip 4, ticks 0,
  // 4 and 8 are labelled.
  for (int i = 0; i <= a->NDiv; i += skip) {
    const int px = a->X + tick_x + RoundPixel16(static_cast<double>(i) * dx);
    const int py = a->Y + tick_y + RoundPixel16(static_cast<double>(i) * dy);
    const float value = a->LoVal + static_cast<float>(i) * vs;
    char text[80];
    FormatNumber(value, a->NDigits, a->NDecimals, text);
    // Padding blanks would count in the text's width and shift it off the tick.
    RemoveChar(text, ' ');
    pc::outtextxy(px, py, text);
  }
}

void DrawPlotFrame(const PlotFrameType* pf) {
  FullPort();
  // The fills come first because they would cover text and lines drawn earlier.
  pc::setfillstyle(pc::SOLID_FILL, pf->LabelBackground);
  pc::bar(pf->Xo - 55, pf->Yo - pf->YLen - 15, pf->Xo + pf->XLen + 20,
          pf->XLabels != 0 ? pf->Yo + 35 : pf->Yo + 2);
  pc::setfillstyle(pc::SOLID_FILL, pf->FrameColor);
  pc::bar(pf->Xo, pf->Yo - pf->YLen, pf->Xo + pf->XLen, pf->Yo);

  // The extra zero byte ends a title that fills all 40 characters without a terminator.
  char title[sizeof pf->Title + 1] = {};
  std::memcpy(title, pf->Title, sizeof pf->Title);
  pc::setcolor(pf->LabelColor);
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::CENTER_TEXT, pc::BOTTOM_TEXT);
  pc::outtextxy(pf->Xo + pf->XLen / 2, pf->Yo - pf->YLen - std::abs(pf->YTickLen), title);

  AxisType bottom{};
  bottom.X = pf->Xo;
  bottom.Y = pf->Yo;
  bottom.Len = pf->XLen;
  bottom.Orientation = 0;
  bottom.NDiv = pf->XNDiv;
  bottom.Mirror = 0;
  bottom.TickLen = pf->XTickLen;
  bottom.LineColor = pf->LineColor;
  bottom.Labels = pf->XLabels;
  bottom.LoVal = pf->XLoVal;
  bottom.HiVal = pf->XHiVal;
  bottom.TickSkip = pf->XTickSkip;
  bottom.HorOrVertLabel = pf->XHorOrVertLabel;
  bottom.LabelSize = pf->LabelSize;
  bottom.LabelColor = pf->LabelColor;
  bottom.NDigits = pf->XNDigits;
  bottom.NDecimals = pf->XNDecimals;
  DrawAxis(&bottom);

  AxisType top = bottom;
  top.Y = static_cast<std::int16_t>(pf->Yo - pf->YLen);
  top.Mirror = 1;
  top.Labels = 0;
  DrawAxis(&top);

  // Origin, colours, label size and Mirror 0 carry over from the bottom axis, as both start at the
  // same corner.
  AxisType left = bottom;
  left.Len = pf->YLen;
  left.Orientation = 1;
  left.NDiv = pf->YNDiv;
  left.TickLen = pf->YTickLen;
  left.Labels = pf->YLabels;
  left.LoVal = pf->YLoVal;
  left.HiVal = pf->YHiVal;
  left.TickSkip = pf->YTickSkip;
  left.HorOrVertLabel = pf->YHorOrVertLabel;
  left.NDigits = pf->YNDigits;
  left.NDecimals = pf->YNDecimals;
  DrawAxis(&left);

  AxisType right = left;
  right.X = static_cast<std::int16_t>(pf->Xo + pf->XLen);
  right.Mirror = 1;
  right.Labels = 0;
  DrawAxis(&right);

  if (pf->Gridded != 0) DrawGrid(pf, 0, ScrMaxX);
}

void DrawGrid(const PlotFrameType* pf, std::int16_t first, std::int16_t last) {
  FullPort();
  // This dotted style stays set on return; DrawAxis sets its own, but DrawHorAxis and DrawVertAxis
  // would inherit it.
  pc::setlinestyle(pc::USERBIT_LINE, 0x5555, pc::NORM_WIDTH);
  pc::setcolor(pf->GridColor);
  const int from = pf->Xo + first;
  const int to = pf->Xo + last;
  if (pf->XNDiv > 1) {
    // Step and rounding must match those in DrawAxis, or grid lines would drift off the ticks.
    const float dx = static_cast<float>(pf->XLen) / static_cast<float>(pf->XNDiv);
    for (int i = 1; i < pf->XNDiv; ++i) {
      const int x = pf->Xo + RoundPixel16(static_cast<double>(i) * dx);
      if (x >= from && x <= to) pc::line(x, pf->Yo - 1, x, pf->Yo - pf->YLen + 1);
    }
  }
  if (pf->YNDiv > 1) {
    const float dy = -static_cast<float>(pf->YLen) / static_cast<float>(pf->YNDiv);
    // The band is cut to the inside of the frame, so a `last` as large as ScrMaxX simply means the
    // whole width.
    const int x0 = std::max(pf->Xo + 1, from);
    const int x1 = std::min(pf->Xo + pf->XLen - 1, to);
    for (int i = 1; i < pf->YNDiv; ++i) {
      const int y = pf->Yo + RoundPixel16(static_cast<double>(i) * dy);
      // Dots depend on the absolute screen column, not on where the band starts: bands starting at
      // 100 or 101 both light 101, 103 and so on.
      for (int x = x0; x <= x1; ++x)
        if (x % 2 != 0) pc::putpixel(x, y, pf->GridColor);
    }
  }
}

void ClearPlotFrame(const PlotFrameType* pf) {
  FullPort();
  pc::setfillstyle(pc::SOLID_FILL, pf->FrameColor);
  pc::bar(pf->Xo + 1, pf->Yo - 1, pf->Xo + pf->XLen - 1, pf->Yo - pf->YLen + 1);
  // The fill has wiped the grid along with the curves.
  if (pf->Gridded != 0) DrawGrid(pf, 0, ScrMaxX);
}

void DrawHorAxis(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t divisions,
                 std::int16_t tick_length, std::int16_t color) {
  pc::setcolor(color);
  pc::line(x, y, x + length, y);
  if (divisions <= 0) return;
  const float step = static_cast<float>(length) / static_cast<float>(divisions);
  for (int i = 0; i <= divisions; ++i) {
    const int px = x + RoundPixel16(static_cast<double>(i) * step);
    // A negative tick_length turns the ticks downward.
    pc::line(px, y, px, y - tick_length);
  }
}

void DrawVertAxis(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t divisions,
                  std::int16_t tick_length, std::int16_t color) {
  pc::setcolor(color);
  pc::line(x, y, x, y - length);
  if (divisions <= 0) return;
  const float step = static_cast<float>(length) / static_cast<float>(divisions);
  for (int i = 0; i <= divisions; ++i) {
    // Subtracting the rounded offset makes the ticks climb from y, the bottom end.
    const int py = y - RoundPixel16(static_cast<double>(i) * step);
    pc::line(x, py, x + tick_length, py);
  }
}
