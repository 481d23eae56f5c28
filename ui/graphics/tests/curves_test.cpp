#include <algorithm>
#include <vector>

#include "ui/graphics/curves.h"
#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

// A frame whose inside starts at screen (Xo + 1, Yo - YLen + 1).
PlotFrameType Frame(std::int16_t xo, std::int16_t yo, std::int16_t xlen, std::int16_t ylen,
                    float xlo, float xhi, float ylo, float yhi) {
  PlotFrameType pf{};
  pf.Xo = xo;
  pf.Yo = yo;
  pf.XLen = xlen;
  pf.YLen = ylen;
  pf.XLoVal = xlo;
  pf.XHiVal = xhi;
  pf.YLoVal = ylo;
  pf.YHiVal = yhi;
  return pf;
}

using CurvesTest = ToolkitTest;

TEST_F(CurvesTest, IntegerCurveScalesInFixedPoint) {
  const PlotFrameType pf = Frame(100, 400, 398, 200, 0, 199, 0, 100);
  std::int16_t out[2];
  const std::int16_t x[] = {10};
  const std::int16_t y[] = {50};
  ScaleIntPlotCurve(&pf, x, y, out, 1);
  EXPECT_EQ(out[0], 19);
  EXPECT_EQ(out[1], 200 - 100 - 1);
  DrawIntPlotCurve(&pf, x, y, 1, 0, 0, 0, 12);  // a single point: one pixel
  EXPECT_EQ(Count(0, 0, 639, 479, 12), 1);
  EXPECT_EQ(At(100 + 20, 400 - 100), 12);
  pc::viewporttype v{};
  pc::getviewsettings(&v);
  EXPECT_EQ(v.right, 639);  // ends with the whole screen as viewport
}

// A horizontal curve of distinct pixels drawn in XOR mode: a point drawn twice (where a
// new polyline begins with the last one's end) comes out dark.
std::vector<int> LitColumns(const PlotFrameType& pf, std::vector<std::int16_t> x, int row) {
  std::vector<std::int16_t> y(x.size(), 50);
  pc::setwritemode(pc::XOR_PUT);
  DrawIntPlotCurve(&pf, x.data(), y.data(), static_cast<std::int16_t>(x.size()), 0, 0, 0, 9);
  pc::setwritemode(pc::COPY_PUT);
  std::vector<int> lit;
  for (int c = 0; c < 640; ++c)
    if (pc::GraphicsScreen().At(c, row) == 9) lit.push_back(c);
  return lit;
}

TEST_F(CurvesTest, LongCurvesRunOnInPolylinesOf255Points) {
  // One pixel per unit: column X - 1 inside, screen column Xo + X.
  const PlotFrameType pf = Frame(10, 300, 620, 100, 0, 620, 0, 100);
  std::vector<std::int16_t> x(600);
  for (int i = 0; i < 600; ++i) x[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
  const auto lit = LitColumns(pf, x, 300 - 50);
  std::vector<int> expected;
  for (int i = 0; i < 600; ++i)
    if (i != 254 && i != 508) expected.push_back(10 + i + 1);  // points 254 and 508 shared
  EXPECT_EQ(lit, expected);
}

TEST_F(CurvesTest, GapsSplitTheCurve) {
  const PlotFrameType pf = Frame(10, 300, 620, 100, 0, 620, 0, 100);
  std::vector<std::int16_t> x(100);
  for (int i = 0; i < 100; ++i) x[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(3 * i + 1);
  x[50] = -32768;
  x[70] = -32767;
  const auto lit = LitColumns(pf, x, 250);
  auto has = [&lit](int c) { return std::find(lit.begin(), lit.end(), c) != lit.end(); };
  EXPECT_TRUE(has(10 + 3 * 49 + 1));
  EXPECT_FALSE(has(10 + 3 * 49 + 2));  // nothing between points 49 and 51
  EXPECT_FALSE(has(10 + 3 * 50 + 1));
  EXPECT_TRUE(has(10 + 3 * 51 + 1));
  EXPECT_TRUE(has(10 + 3 * 99 + 1));
  EXPECT_EQ(lit.size(), std::size_t{(3 * 49 + 1) + (3 * 18 + 1) + (3 * 28 + 1)});
}

TEST_F(CurvesTest, ExtremeValuesAreClampedNotWrapped) {
  // 500 pixels per unit: 32767 units is far beyond 32 bits of 16.16 fixed point.
  const PlotFrameType pf = Frame(10, 300, 500, 100, 0, 1, 0, 100);
  const std::int16_t x[] = {0, 32767};
  const std::int16_t y[] = {50, 50};
  DrawIntPlotCurve(&pf, x, y, 2, 0, 0, 0, 11);
  EXPECT_EQ(Count(11, 250, 509, 250, 11), 499);  // the whole inside row
  EXPECT_EQ(Count(0, 0, 639, 479, 11), 499);
  const PlotFrameType empty = Frame(10, 300, 500, 100, 5, 5, 0, 100);  // no X range
  DrawIntPlotCurve(&empty, x, y, 2, 0, 0, 0, 11);
  const float fx[] = {1e29f, -1e29f};
  const float fy[] = {50, 50};
  DrawRealPlotCurve(&pf, fx, fy, 2, 0, 0, 0, 12);
  EXPECT_EQ(Count(11, 251, 509, 251, 12), 499) << "clamped to both edges, not wrapped";
  EXPECT_EQ(Count(0, 0, 639, 479, 12), 499);
}

TEST_F(CurvesTest, RealCurveStartsOnTheFirstInsideColumnAndSkipsGaps) {
  const PlotFrameType pf = Frame(100, 400, 200, 200, 0, 200, 0, 200);
  const float x[] = {0, 10, 20, 30};
  const float y[] = {100, 100, 1e30f, 100};
  DrawRealPlotCurve(&pf, x, y, 4, 0, 0, 0, 13);
  EXPECT_EQ(At(101, 301), 13);  // column 0 of the inside
  EXPECT_EQ(Count(101, 301, 111, 301, 13), 11);
  EXPECT_EQ(Count(112, 301, 130, 301, 13), 0);
  EXPECT_EQ(At(131, 301), 13);  // a lone point after the gap
}

TEST_F(CurvesTest, MarkerIsClampedToTheFrameRange) {
  PlotFrameType pf = Frame(100, 400, 200, 100, 0, 100, 0, 1);
  pf.LineColor = 15;
  PlotMarkerType m{-20, 50, 4, &pf};
  DrawPlotMarker(&m);
  EXPECT_EQ(m.Start, 0.0f);
  EXPECT_EQ(m.End, 50.0f);
  EXPECT_EQ(Count(100, 400, 300, 400, 4), 101);  // Xo to Xo + 100 over the bottom line
  EXPECT_EQ(Count(100, 300, 300, 300, 4), 101);
  EXPECT_EQ(At(250, 400), 15);
}

}  // namespace
}  // namespace toolkit_testing
