#include <vector>

#include "ui/graphics/trace.h"
#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

// Inside: screen columns 61..159 and rows 161..209; 10 pixels per X unit, 0.5 per Y unit.
class TraceTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    t_ = TraceType{};
    PlotFrameType& pf = t_.PF;
    pf.FrameColor = 0;
    pf.Xo = 60;
    pf.Yo = 210;
    pf.XLen = 100;
    pf.YLen = 50;
    pf.XNDiv = 10;
    pf.YNDiv = 2;
    pf.LineColor = 15;
    pf.Gridded = 1;
    pf.GridColor = 7;
    pf.XLoVal = 0;
    pf.XHiVal = 10;
    pf.YLoVal = 0;
    pf.YHiVal = 100;
    pf.XTickSkip = pf.YTickSkip = 1;
    pf.LabelBackground = 1;
    const std::int16_t colors[] = {14, 2};
    InitTrace(&t_, 1.0, 2, colors, 15);
    DrawPlotFrame(&t_.PF);
    frame_ = Pixels();
  }
  void Update(float a, float b) {
    const float v[] = {a, b};
    UpdateTrace(&t_, v);
  }
  // Pixels of `color` in the inside's screen columns x0..x1.
  int InBand(int x0, int x1, int color) { return Count(x0, 161, x1, 209, color); }

  TraceType t_{};
  std::vector<std::uint8_t> frame_;
};

TEST_F(TraceTest, ColourWordsGiveColourAndStyle) {
  const std::int16_t words[] = {271, 527, 783};
  InitTrace(&t_, 0.5, 3, words, 15);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t_.Ycolor[i], 15);
    EXPECT_EQ(t_.Ystyle[i], i + 1);
  }
  const std::int16_t six[] = {1, 2, 3, 4, 5, 6};
  InitTrace(&t_, 0.5, 6, six, 15);
  EXPECT_EQ(t_.Ny, 5);  // the curve tables have five places
}

TEST_F(TraceTest, FirstUpdateErasesAndDrawsOnlyTheCursor) {
  pc::setfillstyle(pc::SOLID_FILL, 13);
  pc::bar(61, 161, 159, 209);
  Update(50, 20);
  EXPECT_EQ(InBand(61, 71, 13), 0);   // viewport columns 0..10 erased
  EXPECT_EQ(InBand(72, 72, 15), 49);  // the cursor at column xn + 1
  EXPECT_EQ(InBand(73, 159, 13), 87 * 49);
  EXPECT_EQ(InBand(61, 72, 14) + InBand(61, 72, 2), 0);  // no segment yet
  for (int x = 61; x <= 70; ++x)
    for (int y = 161; y <= 209; ++y)
      EXPECT_EQ(At(x, y), frame_[static_cast<std::size_t>(y * 640 + x)]) << x << "," << y;
  pc::viewporttype v{};
  pc::getviewsettings(&v);
  EXPECT_EQ(v.left, 61);  // the frame's viewport stays set
  EXPECT_EQ(v.bottom, 209);
}

TEST_F(TraceTest, LaterUpdatesDrawOneSegmentPerCurve) {
  Update(50, 0);
  Update(50, 0);
  // Row YLen - round(50 * 0.5 + 1.5) = 23; YLoVal sits on row YLen - 2 = 48.
  EXPECT_EQ(t_.NewY[0], 23);
  EXPECT_EQ(t_.NewY[1], 48);
  EXPECT_EQ(Count(71, 161 + 23, 81, 161 + 23, 14), 11);
  EXPECT_EQ(Count(71, 161 + 48, 81, 161 + 48, 2), 11);
  EXPECT_EQ(InBand(82, 82, 15), 49);  // the cursor moved on
  EXPECT_EQ(InBand(72, 72, 15), 0);   // the old one erased
}

TEST_F(TraceTest, AnInvalidSampleLeavesAGapOnTwoUpdates) {
  Update(50, 20);
  Update(50, 20);
  Update(1e30f, 20);
  EXPECT_EQ(t_.NewY[0], kTraceInvalid);
  EXPECT_EQ(InBand(82, 91, 14), 0);
  EXPECT_GT(InBand(82, 91, 2), 0);
  Update(50, 20);
  EXPECT_EQ(InBand(92, 101, 14), 0);
  Update(50, 20);
  EXPECT_GT(InBand(102, 111, 14), 0);
}

TEST_F(TraceTest, ValuesFarOutsideAreClampedNotInvalid) {
  Update(1e29f, -1e29f);
  EXPECT_EQ(t_.NewY[0], -32767);
  EXPECT_EQ(t_.NewY[1], 32767);
  Update(1e29f, 50);
  EXPECT_EQ(InBand(61, 159, 14), 0);  // clipped: far above the frame
  EXPECT_GT(InBand(71, 81, 2), 0);    // from far below up to the middle
}

TEST_F(TraceTest, ReachingTheHighEndWrapsInTheSameCall) {
  const std::int16_t colors[] = {14, 2};
  InitTrace(&t_, 2.5, 2, colors, 15);
  Update(50, 20);
  Update(50, 20);
  Update(50, 20);
  Update(60, 20);  // NewX = 10.0 = XHiVal
  EXPECT_EQ(t_.OldX, 2.5f);
  EXPECT_EQ(InBand(61 + 26, 61 + 26, 15), 49);  // cursor behind column 25
  // The crossing sample drawn again at the left edge, on from the previous row.
  EXPECT_EQ(At(61, 161 + 23), 14);
  EXPECT_EQ(At(61 + 25, 161 + 18), 14);
}

TEST_F(TraceTest, ResetRestartsAtTheLeftEdgeOfAClearedFrame) {
  for (int i = 0; i < 5; ++i) Update(50, 20);
  ResetTrace(&t_);
  EXPECT_EQ(Pixels(), frame_);
  EXPECT_EQ(t_.FirstPoint, 1);
  Update(70, 20);
  EXPECT_EQ(InBand(72, 72, 15), 49);
  EXPECT_EQ(InBand(61, 159, 14), 0);
}

}  // namespace
}  // namespace toolkit_testing
