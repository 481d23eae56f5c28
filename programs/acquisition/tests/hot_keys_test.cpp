// The hot keys of the acquisition screen on a headless screen: the choice windows and
// what Enter and Esc do in each, the keys that act at once and when they do nothing,
// and what the screen shows after the charts are rebuilt or a window closes.
#include <gtest/gtest.h>

#include <vector>

#include "probe/value_lists.h"
#include "programs/acquisition/tests/screen_fixture.h"

namespace {

using namespace screen_testing;

class HotKeys : public AcquisitionScreenTest {};

TEST_F(HotKeys, EachWindowAppliesItsChoiceOnEnterAndNothingOnEsc) {
  StartScreen();
  struct Case {
    const char* name;
    std::uint16_t key;
    std::int16_t state;
    std::int16_t* setting;
    std::int16_t from;
    std::vector<std::uint16_t> moves;
    std::int16_t to;
  } cases[] = {
      {"analog channel, Left from 0 wraps to -", kF2, 2, &DisplaySetup.Iad, 0, {kLeft}, 8},
      {"time span, Right from 10000 wraps to 10", kF3, 3, &DisplaySetup.Its, 6, {kRight}, 0},
      {"trace velocity", kF4, 4, &DisplaySetup.Itr, 0, {kRight, kRight}, 2},
      {"velocity scale", kF5, 5, &DisplaySetup.Ivs, 5, {kLeft}, 4},
      {"display filter", kF6, 6, &DisplaySetup.Idf, 1, {kRight, kRight, kLeft}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *c.setting = c.from;
    Keys({c.key});
    EXPECT_EQ(CurrentState, c.state);
    EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
    for (std::uint16_t k : c.moves) Keys({k});
    Keys({kEsc});
    EXPECT_EQ(CurrentState, 0);
    EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
    EXPECT_EQ(*c.setting, c.from) << "Esc changes nothing";
    Keys({c.key});
    for (std::uint16_t k : c.moves) Keys({k});
    Keys({kEnter});
    EXPECT_EQ(CurrentState, 0);
    EXPECT_EQ(*c.setting, c.to);
  }
  // The settings took effect.
  EXPECT_EQ(TraceTimeScale, 10.0f);
  EXPECT_EQ(TraceVelScale, 50.0f);
  EXPECT_EQ(NVarfilter, 100) << "10 s at 10 per second";
  EXPECT_STREQ(HkFilter.Value, DFList[2]);
  EXPECT_STREQ(HkDA.Value, "-");
}

TEST_F(HotKeys, TheDisplayProbeChoiceGoesOverTheReadyProbes) {
  StartScreen();
  EXPECT_EQ(MaxIprobe, 1);
  EXPECT_EQ(DispProbe, 0);
  Keys({kF1, kRight, kEnter});
  EXPECT_EQ(DisplaySetup.Idp, 2);
  EXPECT_EQ(DispProbe, 2);
  EXPECT_EQ(IdispProbe, 1);
  EXPECT_STREQ(HkDP.Value, "2");
  Keys({kF1, kRight, kEnter});  // wraps to the first
  EXPECT_EQ(DispProbe, 0);
}

TEST_F(HotKeys, KeysThatActAtOnceAndWhenTheyDoNothing) {
  StartScreen();
  // Space pauses and resumes the display.
  Keys({kSpace});
  EXPECT_EQ(Pause, 1);
  Keys({kSpace});
  EXPECT_EQ(Pause, 0);
  // The palette entry wraps both ways.
  DisplaySetup.IscrCol = 0;
  Keys({kCtrlF1});
  EXPECT_EQ(DisplaySetup.IscrCol, 255);
  Keys({kCtrlF2});
  EXPECT_EQ(DisplaySetup.IscrCol, 0);
  Keys({kCtrlF2});
  EXPECT_EQ(DisplaySetup.IscrCol, 1);

  // Without recording F7 and Ctrl-Q do nothing; F8 and F10 never do.
  EventCounter = 5;
  Keys({kF7, kCtrlQ, kF8, kF10});
  EXPECT_EQ(EventCounter, 5);
  EXPECT_EQ(CurrentState, 0);
  // Recording: F7 marks, the counter wraps at 1000.
  RecordingON = 1;
  EventCounter = 999;
  Keys({kF7});
  EXPECT_EQ(EventCounter, 0);
  EXPECT_STREQ(HkMP.Value, "    0");
  Keys({kCtrlQ});
  EXPECT_EQ(EventCounter, 0) << "Ctrl-Q only after a burst";
  // A burst pause: F7 does nothing, Ctrl-Q starts the next burst 10 events on.
  PauseRecording = 1;
  SamplesInRun = 1200;
  EventCounter = 990;
  Keys({kF7});
  EXPECT_EQ(EventCounter, 990);
  Keys({kCtrlQ});
  EXPECT_EQ(PauseRecording, 0);
  EXPECT_EQ(SamplesInRun, 0);
  EXPECT_EQ(EventCounter, 0);
  EXPECT_STREQ(HkStatus.Value, RecordMsg);
  EXPECT_EQ(LastSelectedItem, nullptr) << "the status item is no longer highlighted";
}

TEST_F(HotKeys, AnOpenWindowTakesEveryKeyUntilItCloses) {
  StartScreen();
  RecordingON = 1;
  Keys({kAltF10});
  EXPECT_EQ(CurrentState, 7);
  Keys({kSpace, kF7, kF3, kAltF10});
  EXPECT_EQ(Pause, 0);
  EXPECT_EQ(EventCounter, 0);
  EXPECT_EQ(CurrentState, 7);
  EXPECT_EQ(PopUpWindowSaveStackPtr, 1);
  Keys({kEnter});  // "NO"
  EXPECT_EQ(Stop, 0);
  Keys({kAltF10, kLeft, kEnter});  // wraps to "YES"
  EXPECT_EQ(Stop, 1);
}

// The velocity frame's labels reach over the F1 and F2 items: they are drawn again
// after every rebuild of the charts.
TEST_F(HotKeys, TheF1AndF2ItemsSurviveEveryRebuildOfTheCharts) {
  StartScreen();
  FullPort();
  SetItemColor(0);
  DrawItem(&HkDP);
  DrawItem(&HkDA);
  const auto f1 = Pixels(kF1Item), f2 = Pixels(kF2Item);
  Keys({kF3, kRight, kEnter});  // the charts are rebuilt
  EXPECT_EQ(Pixels(kF1Item), f1);
  EXPECT_EQ(Pixels(kF2Item), f2);
  ShowTankViewTrace(0.1);
  EXPECT_EQ(Pixels(kF1Item), f1);
  EXPECT_EQ(Pixels(kF2Item), f2);
}

// The English velocity-scale window covers the status item and the burst legend. A
// burst that ends while it is open shows on them once it closes.
TEST_F(HotKeys, ClosingTheEnglishScaleWindowKeepsWhatChangedUnderIt) {
  UserSetup.UN = 1;
  StartScreen();
  RecordingON = 1;
  auto burst_ends = [] {
    PauseRecording = 1;
    ShowBurstEnded();
  };
  // What the two show after a burst, with no window.
  ShowStatus(RecordMsg);
  burst_ends();
  const auto want = Pixels(kStatusAndLegend);

  PauseRecording = 0;
  ReleaseItem();
  SetItemColor(0);
  DrawItem(&HkStopRecord);
  ShowStatus(RecordMsg);
  const auto before = Pixels(kStatusAndLegend);
  ASSERT_NE(before, want);
  for (std::uint16_t close : {kEsc, kEnter}) {
    PauseRecording = 0;
    ReleaseItem();
    SetItemColor(0);
    DrawItem(&HkStopRecord);
    ShowStatus(RecordMsg);
    Keys({kF5});
    ASSERT_EQ(PopUpWindowSaveStackPtr, 1);
    EXPECT_EQ(HotKeyWindow.X1, 200) << "the English window opens further right";
    burst_ends();
    Keys({close});
    EXPECT_EQ(Pixels(kStatusAndLegend), want) << "closed with " << close;
  }
}

}  // namespace
