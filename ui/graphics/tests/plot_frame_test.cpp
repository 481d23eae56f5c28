/*
 * Draws plot frames and a titled window at fixed places and checks single pixels, pixel counts or
 * whole screens. Frame() supplies the base settings, and each plot test changes only the fields it
 * is about. Its corner Xo, Yo is the lower left one and lengths run right and up, so the frame
 * covers columns 60 to 579 and rows 235 to 385. Many expected positions follow from the rounding
 * rule tested first.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "ui/graphics/plot_frame.h"
#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

// The velocity frame of the acquisition display, labels and grid off unless asked.
PlotFrameType Frame() {
  // Zeroed first, so Gridded, XLabels and YLabels stay off until a test sets them.
  PlotFrameType pf{};
  std::strcpy(pf.Title, "Amp");
  pf.FrameColor = 0;
  pf.Xo = 60;
  pf.Yo = 385;
  pf.XLen = 519;
  pf.YLen = 150;
  // 519 / 10 is 51.9, so the x divisions need rounding, while 150 / 10 gives exactly 15 rows for
  // each y division.
  pf.XNDiv = 10;
  pf.YNDiv = 10;
  pf.XTickLen = 5;
  pf.YTickLen = 5;
  pf.LineColor = 15;
  pf.GridColor = 7;
  pf.XLoVal = 0;
  pf.XHiVal = 10;
  pf.YLoVal = -1;
  pf.YHiVal = 1;
  pf.XTickSkip = 1;
  // With ten divisions, labels stand at divisions 0, 5 and 10, which are the values -1, 0 and 1.
  pf.YTickSkip = 5;
  pf.LabelSize = 1;
  pf.LabelColor = 14;
  pf.LabelBackground = 1;
  pf.XNDigits = 6;
  pf.YNDigits = 6;
  pf.YNDecimals = 1;
  return pf;
}

using PlotFrameTest = ToolkitTest;

TEST(RoundingRule, HalvesGoAwayFromZeroAndExtremesAreClamped) {
  struct Case {
    double v;
    std::int32_t expected;
  };
  const Case cases[] = {{2.5, 3},     {-2.5, -3},   {2.49, 2},     {-2.49, -2},
                        {0.5, 1},     {-0.5, -1},   {259.5, 260},  {0.0, 0},
                        {1e300, std::numeric_limits<std::int32_t>::max()},
                        {-1e300, std::numeric_limits<std::int32_t>::min()},
                        {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundPixel(c.v), c.expected) << c.v;
  // The lower limit is -32767, not -32768, so a result can be negated and still fit 16 bits.
  EXPECT_EQ(RoundPixel16(-1e9), -32767);
  EXPECT_EQ(RoundPixel16(40000.0), 32767);
}

TEST_F(PlotFrameTest, TicksFallOnTheRoundedDivisions) {
  const PlotFrameType pf = Frame();
  DrawPlotFrame(&pf);
  // Each offset is i * 51.9 rounded on its own: 5 gives 259.5 and so 260, 6 gives 311.4 and so
  // 311. Adding a rounded 52 ten times would end at 520, one past the frame.
  const int x_ticks[] = {0, 52, 104, 156, 208, 260, 311, 363, 415, 467, 519};
  for (int off : x_ticks) {
    EXPECT_EQ(At(60 + off, 385 + 3), 15) << off;  // bottom ticks point down
    EXPECT_EQ(At(60 + off, 385 - 150 - 3), 15) << off;  // top ticks point up
  }
  // Three rows below the frame only the ticks cross, one for each division and one more for the
  // far end.
  EXPECT_EQ(Count(60, 388, 579, 388, 15), 11);
  for (int i = 0; i <= 10; ++i) {
    EXPECT_EQ(At(60 - 3, 385 - 15 * i), 15) << i;  // left ticks point left
    EXPECT_EQ(At(579 + 3, 385 - 15 * i), 15) << i;
  }
  EXPECT_EQ(Count(57, 235, 57, 385, 15), 11);
}

TEST_F(PlotFrameTest, GridDotsStayInsideOnOddColumns) {
  PlotFrameType pf = Frame();
  pf.Gridded = 1;
  DrawPlotFrame(&pf);
  for (int i = 1; i < 10; ++i) {
    const int y = 385 - 15 * i;
    for (int x = 61; x <= 578; ++x) {
      const int off = x - 60;
      const bool on_vertical = off == 52 || off == 104 || off == 156 || off == 208 ||
                               off == 260 || off == 311 || off == 363 || off == 415 || off == 467;
      // The dots of a vertical grid line follow the row, not the column, so these columns are
      // checked separately below.
      if (on_vertical) continue;
      EXPECT_EQ(At(x, y) == 7, x % 2 != 0) << x << "," << y;
    }
    EXPECT_EQ(At(60, y), 15);  // the frame lines stay
    EXPECT_EQ(At(579, y), 15);
  }
  for (int row = 236; row <= 384; ++row) {
    const int dots = At(60 + 52, row) == 7 ? 1 : 0;
    // Counted from the bottom, row 384 is blank and row 383 has the first dot.
    EXPECT_EQ(dots == 1, (384 - row) % 2 == 1) << row;  // every other pixel
  }
  EXPECT_EQ(At(60 + 52, 385), 15);
  EXPECT_EQ(At(60 + 52, 235), 15);
}

TEST_F(PlotFrameTest, AGridBandTouchesOnlyItsColumns) {
  PlotFrameType pf = Frame();
  pf.Gridded = 1;
  // The band is given as offsets from Xo, so 100 to 120 means columns 160 to 180. The frame itself
  // is not drawn, which leaves the rest of the screen at 0.
  DrawGrid(&pf, 100, 120);
  int outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x < 160 || x > 180) && At(x, y) != 0) ++outside;
  EXPECT_EQ(outside, 0);
  // Nine rows of dots in the ten odd columns, and the dotted line at offset 104.
  EXPECT_EQ(Count(160, 236, 180, 384, 7), 9 * 10 + 74);
}

TEST_F(PlotFrameTest, SurroundReachesFurtherDownWithXLabels) {
  for (std::int16_t labels : {std::int16_t{1}, std::int16_t{0}}) {
    // The taller surround of the first round would otherwise still be there when the shorter one
    // is checked.
    Clear(0);
    PlotFrameType pf = Frame();
    pf.XLabels = labels;
    DrawPlotFrame(&pf);
    const int bottom = labels != 0 ? 385 + 35 : 385 + 2;
    EXPECT_EQ(At(5, 220), 1);     // Xo - 55, top row
    EXPECT_EQ(At(4, 220), 0);
    EXPECT_EQ(At(5, 219), 0);
    EXPECT_EQ(At(599, bottom), 1);  // Xo + XLen + 20
    EXPECT_EQ(At(600, bottom), 0);
    EXPECT_EQ(At(599, bottom + 1), 0);
  }
}

TEST_F(PlotFrameTest, TitleStandsAboveTheFrameForEitherTickDirection) {
  auto title_pixels = [](std::int16_t tick) {
    Clear(0);
    PlotFrameType pf = Frame();
    pf.YTickLen = tick;
    // Without divisions there are no ticks, so the two runs can differ only in where the title
    // goes.
    pf.XNDiv = 0;
    pf.YNDiv = 0;
    DrawPlotFrame(&pf);
    std::vector<int> lit;
    for (int y = 200; y < 235; ++y)
      for (int x = 250; x < 390; ++x)
        if (At(x, y) == 14) lit.push_back(y * 640 + x);
    return lit;
  };
  const auto outside = title_pixels(5);
  EXPECT_FALSE(outside.empty());
  EXPECT_EQ(title_pixels(-5), outside);
  // Pixels are collected row by row, so the last one is in the lowest title row and the first in
  // the highest; dividing by 640 gives the row. The title must lie in rows 223 to 230.
  EXPECT_LE(outside.back() / 640, 385 - 150 - 5);
  EXPECT_GE(outside.front() / 640, 385 - 150 - 5 - 7);
}

TEST_F(PlotFrameTest, LabelsAreTheFormattedValuesWithoutBlanks) {
  PlotFrameType pf = Frame();
  pf.YLabels = 1;
  DrawPlotFrame(&pf);
  const auto drawn = Pixels();
  // The same texts drawn by hand where the left axis puts them: right-aligned at the
  // tick ends, vertically centred.
  Clear(0);
  const PlotFrameType plain = Frame();
  DrawPlotFrame(&plain);
  pc::setcolor(14);
  pc::settextstyle(pc::SMALL_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::RIGHT_TEXT, pc::CENTER_TEXT);
  pc::outtextxy(55, 385, "-1.0");
  // Division 5 stands at 385 - 5 * 15 = 310, and its value is -1 + 5 * 0.2 = 0.
  pc::outtextxy(55, 310, "0.0");
  pc::outtextxy(55, 235, "1.0");
  EXPECT_EQ(Pixels(), drawn);
}

TEST_F(PlotFrameTest, ClearingTheFrameLeavesEverythingOutsideAsItWas) {
  PlotFrameType pf = Frame();
  pf.Gridded = 1;
  pf.XLabels = 1;
  pf.YLabels = 1;
  DrawPlotFrame(&pf);
  const auto drawn = Pixels();
  pc::setfillstyle(pc::SOLID_FILL, 13);
  // Paints over the whole interior, grid dots included, but not the frame lines. Clearing must
  // therefore put the dots back as well as remove the colour.
  pc::bar(61, 236, 578, 384);
  ClearPlotFrame(&pf);
  EXPECT_EQ(Pixels(), drawn);
}

TEST_F(PlotFrameTest, WindowTitleIsCentredAndClippedOnlyByTheScreen) {
  WindowFrameType w{};
  std::strcpy(w.Title, "A title far wider than the little window it belongs to");
  w.X1 = 300;
  w.Y1 = 100;
  w.X2 = 340;
  w.Y2 = 200;
  // Four different colours, so one pixel is enough to tell body, outline, title text and title
  // strip apart.
  w.FrameColor = 1;
  w.BorderColor = 2;
  w.TextColor = 3;
  w.TextBackground = 4;
  DrawWindow(&w);
  EXPECT_EQ(At(320, 150), 1);
  EXPECT_EQ(At(301, 101), 4);
  EXPECT_EQ(At(301, 117), 1);  // the strip is 17 rows
  EXPECT_EQ(At(300, 150), 2);
  EXPECT_GT(Count(100, 105, 299, 112, 3), 50);  // title beyond the window on both sides
  EXPECT_GT(Count(341, 105, 540, 112, 3), 50);
  // The title's pixels start no higher than row 105.
  EXPECT_EQ(Count(0, 0, 639, 104, 3), 0);
}

}  // namespace
}  // namespace toolkit_testing
