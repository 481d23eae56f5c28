// Plot frames: a rectangle with four axes, ticks, numeric labels on the bottom and left
// axes in the small stroked font, a title and an optional dotted grid, inside which
// curves and sweeping traces are drawn (curves.h, trace.h). Also the rounding rule by
// which scaled data positions become pixels.
#pragma once

#include <cstdint>

// A plot frame, filled by its caller. The plot area spans columns Xo to Xo + XLen and
// rows Yo - YLen to Yo, frame lines included; its inside is one pixel smaller all round.
struct PlotFrameType {
  char Title[40];  // NUL-terminated, centred above the frame
  std::int16_t FrameColor;  // fill of the plot area
  std::int16_t Xo, Yo;      // bottom-left corner
  std::int16_t XLen, YLen;
  std::int16_t XNDiv, YNDiv;        // divisions: NDiv + 1 ticks, grid lines at the inner ones
  std::int16_t XTickLen, YTickLen;  // positive: ticks outside the frame; negative: inside
  std::int16_t LineColor;           // the axis lines and ticks
  std::int16_t Gridded;             // not 0: draw the grid
  std::int16_t GridColor;
  std::int16_t XLabels, YLabels;    // not 0: label the bottom or the left axis
  float XLoVal, YLoVal;             // values at the left and at the bottom frame line
  float XHiVal, YHiVal;             // values at the right and at the top frame line
  std::int16_t XTickSkip, YTickSkip;              // a label at every n-th tick from the origin
  std::int16_t XHorOrVertLabel, YHorOrVertLabel;  // label direction: 0 horizontal, 1 vertical
  std::int16_t LabelSize;        // character size of the label font
  std::int16_t LabelColor;       // labels and title
  std::int16_t LabelBackground;  // fill of the surround (title and labels)
  std::int16_t XNDigits, YNDigits;      // field width of the label numbers
  std::int16_t XNDecimals, YNDecimals;  // decimals of the label numbers
};

// One axis, as DrawPlotFrame builds it for DrawAxis.
struct AxisType {
  std::int16_t X, Y;         // origin
  std::int16_t Len;          // length in pixels
  std::int16_t Orientation;  // 0 horizontal, running right; 1 vertical, running up
  std::int16_t NDiv;
  std::int16_t Mirror;       // 0 bottom and left axes, 1 top and right ones
  std::int16_t TickLen;
  std::int16_t LineColor;
  std::int16_t Labels;       // not 0: draw labels
  float LoVal, HiVal;        // values at the origin and at the far end
  std::int16_t TickSkip;
  std::int16_t HorOrVertLabel;
  std::int16_t LabelSize;
  std::int16_t LabelColor;
  std::int16_t NDigits;
  std::int16_t NDecimals;
};

// The rounding rule: the integer part of v, moved one away from zero when v differs
// from it by 0.5 or more (2.5 gives 3, -2.5 gives -3, 2.49 gives 2). Values beyond the
// 32-bit range give its ends; NaN gives 0.
std::int32_t RoundPixel(double v);
// The same, kept within -32767..32767, the 16-bit pixel positions of the toolkit (so a
// scaled value never becomes -32768, the marker of an invalid sample).
std::int16_t RoundPixel16(double v);

// The inside of the frame as viewport, clipping on: viewport (0, 0) is screen
// (Xo + 1, Yo - YLen + 1).
void SetPlotViewPort(const PlotFrameType* pf);

// FullPort; fills the surround in LabelBackground (Xo - 55 to Xo + XLen + 20, from 15
// rows above the frame down to Yo + 35 with X labels, to Yo + 2 without), the plot area
// in FrameColor; draws the title, the four axes and, when Gridded, the grid.
void DrawPlotFrame(const PlotFrameType* pf);

// FullPort; fills the inside in FrameColor and regrids it; axes, labels and title stay.
void ClearPlotFrame(const PlotFrameType* pf);

// The grid in the screen columns Xo + first to Xo + last only: vertical lines dotted
// every other pixel, horizontal lines as single pixels in the odd columns, so that a
// band redrawn later matches the rest. Lines never touch the frame lines.
void DrawGrid(const PlotFrameType* pf, std::int16_t first, std::int16_t last);

// The axis line, NDiv + 1 ticks and, with Labels, the numbers (FormatNumber, blanks
// removed) at every TickSkip-th tick end. NDiv 0 or less draws the bare line. A
// TickSkip below 1 is taken as 1.
void DrawAxis(const AxisType* a);

// A horizontal axis running right from (x, y) with ticks up, and a vertical one running
// up with ticks to the right, in `color` and the line style set before.
void DrawHorAxis(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t divisions,
                 std::int16_t tick_length, std::int16_t color);
void DrawVertAxis(std::int16_t x, std::int16_t y, std::int16_t length, std::int16_t divisions,
                  std::int16_t tick_length, std::int16_t color);
