// The acquisition screen's drawing and refresh: the numbers once a second, a display
// pause, the blinking status in a burst pause, the velocity legend, the analog curve and
// the event mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/graphics/display.h"
#include "probe/dsp_control.h"
#include "probe/value_lists.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/tests/screen_fixture.h"

namespace {

using namespace screen_testing;

class RealtimeDisplay : public AcquisitionScreenTest {
 protected:
  // One sample of the displayed probe handled as the loop handles it.
  static void Sample(float vx, std::uint8_t amp, std::uint8_t cm) {
    JexDat[DispProbe].XYZVel[0] = vx;
    for (int j = 0; j < 3; ++j) {
      JexDat[DispProbe].Amp[j] = amp;
      JexDat[DispProbe].Cm[j] = cm;
    }
    ComputeSampleDisplayValues();
    AccDispData();
  }
  static int Count(const Rect& r, int color) {
    int n = 0;
    for (std::uint8_t p : Pixels(r)) n += p == color;
    return n;
  }
};

TEST_F(RealtimeDisplay, NumbersAreRefreshedOncePerClockSecondAndFrozenByAPause) {
  StartScreen();
  JexCtl[DispProbe].NoiseLevel[0] = 20;
  CurrentTime.second = 10;
  Sample(0.10f, 40, 80);  // 10 cm/s
  UpdateDisplay(1);
  EXPECT_STREQ(ItVx.Value, "   10.000");
  EXPECT_STREQ(ItSnr1.Value, "    9") << "(40 - 20) x 0.43";
  EXPECT_STREQ(ItC1.Value, "   80");
  Sample(0.50f, 40, 80);
  UpdateDisplay(1);  // the same second: nothing changes
  EXPECT_STREQ(ItVx.Value, "   10.000");
  CurrentTime.second = 11;
  UpdateDisplay(1);
  const std::string mean = ItVx.Value;
  EXPECT_NE(mean, "   10.000");
  EXPECT_NE(mean, "   50.000") << "a filter of 30 samples";
  // A pause shows the current sample once; the means go on meanwhile.
  Pause = 1;
  Sample(0.25f, 60, 90);
  UpdateDisplay(0);
  EXPECT_STREQ(ItVx.Value, "   25.000");
  EXPECT_STREQ(ItSnr1.Value, "   17");
  EXPECT_STREQ(ItC1.Value, "   90");
  Pause = 0;
  CurrentTime.second = 12;
  UpdateDisplay(1);
  EXPECT_NE(std::string(ItVx.Value), "   25.000");
  EXPECT_STREQ(ItADval.Value, "  ---  ") << "no analog channel is shown (Iad 8)";
}

TEST_F(RealtimeDisplay, TheStatusBlinksOncePerRefreshInABurstPause) {
  StartScreen();
  RecordingON = 1;
  PauseRecording = 1;
  WarnOn = 0;
  std::vector<bool> lit;
  for (int k = 0; k < 4; ++k) {
    UpdateDisplay(0);
    lit.push_back(LastSelectedItem == &HkStatus);
  }
  EXPECT_EQ(lit, (std::vector<bool>{true, false, true, false}));
  PauseRecording = 0;
  UpdateDisplay(0);
  EXPECT_EQ(LastSelectedItem, nullptr) << "no blinking while recording";
}

TEST_F(RealtimeDisplay, TheLegendShowsOnlyTheTracedVelocity) {
  DisplaySetup.Itr = 2;  // Vy only
  StartScreen();
  // The legend box right of the velocity frame: Vx at y0, Vy at y0 + 25, Vz at y0 + 50.
  const int x0 = 60 + (639 - 120) + 15, y0 = 385 - 75 - 25;
  const Rect vx{x0, y0 - 5, x0 + 40, y0 + 5}, vy{x0, y0 + 20, x0 + 40, y0 + 30},
      vz{x0, y0 + 45, x0 + 40, y0 + 55};
  EXPECT_EQ(Count(vx, 15), 0);
  EXPECT_GT(Count(vy, 14), 10);
  EXPECT_EQ(Count(vz, 2), 0);
}

TEST_F(RealtimeDisplay, WithoutAnAnalogChannelItsCurveRunsOffTheTop) {
  StartScreen();
  ASSERT_EQ(DisplaySetup.Iad, 8);
  Sample(0.0f, 40, 80);
  AdvanceTankViewTraces();
  EXPECT_EQ(UserVel[3], TraceAdBad);
  EXPECT_LT(VelTr.NewY[3], 0) << "above the frame's top row";
  // Channel 1 at 4095 counts: the top of the plot.
  DisplaySetup.Iad = 1;
  JexADDat[1] = 4095;
  AdvanceTankViewTraces();
  EXPECT_NEAR(UserVel[3], TraceVelScale, TraceAdScale);
  DisplaySetup.Iad = 8;
}

TEST_F(RealtimeDisplay, AnEventMarkCrossesBothChartsAtThePen) {
  StartScreen();
  for (int k = 0; k < 50; ++k) {
    Sample(0.05f, 40, 80);
    AdvanceTankViewTraces();
  }
  FullPort();
  EventCounter = 4;
  MarkDataPoint();
  EXPECT_EQ(EventCounter, 5);
  EXPECT_STREQ(HkMP.Value, "    5");
  const int x = static_cast<int>((VelTr.OldX - VelTr.PF.XLoVal) * VelTr.XScale) + VelTr.PF.Xo + 1;
  int vel = 0, snr = 0;
  for (int y = 385 - 148; y <= 385 - 2; ++y) vel += pc::GraphicsScreen().At(x, y) == 5;
  for (int y = 210 - 48; y <= 210 - 2; ++y) snr += pc::GraphicsScreen().At(x, y) == 5;
  EXPECT_GT(vel, 140);
  EXPECT_GT(snr, 40);
}

}  // namespace
