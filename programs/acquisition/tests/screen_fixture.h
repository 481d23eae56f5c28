// The acquisition screen of a run with slots 0 and 2 ready, without cards, on a headless
// screen: the run set up as FDQ sets it up, nothing acquired; keys handed to the hot keys
// one at a time as the acquisition loop does.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "drivers/errors/jex_err_msg.h"
#include "platform/graphics/display.h"
#include "platform/graphics/graphics.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/velocity_range.h"
#include "probe/probe_list.h"
#include "probe/screen_colors.h"
#include "programs/acquisition/hot_keys.h"
#include "programs/acquisition/realtime_display.h"
#include "programs/acquisition/run_setup.h"
#include "programs/acquisition/run_state.h"
#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/screen.h"

namespace screen_testing {

// Screen rectangles, corners included.
struct Rect {
  int x0, y0, x1, y1;
};
constexpr Rect kF1Item{4, 382, 188, 392};
constexpr Rect kF2Item{4, 400, 188, 410};
constexpr Rect kStatusAndLegend{388, 424, 639, 446};

inline std::vector<std::uint8_t> Pixels(const Rect& r) {
  std::vector<std::uint8_t> p;
  for (int y = r.y0; y <= r.y1; ++y)
    for (int x = r.x0; x <= r.x1; ++x) p.push_back(static_cast<std::uint8_t>(pc::GraphicsScreen().At(x, y)));
  return p;
}

class AcquisitionScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PCSIM_VIDEO", "headless", 1);
    ClearJexFlags();
    AnalogOption = 1;
    SetDefaultUserSetup();
    SetDefaultDisplaySetup();
    UserSetup.AdOn = 1;
    for (int p = 0; p < kProbeSlots; ++p) {
      JexConf[p] = JexConfType{};
      JexCtl[p] = JexCtlType{};
      ProbeStatus[p] = kProbeNotPresent;
    }
    for (int p : {0, 2}) {
      JexConf[p] = fixtures::LabProbeConf();
      ProbeStatus[p] = kProbeReady;
    }
    MasterProbe = 0;
    RecordingON = 0;
    PauseRecording = 0;
    SetJexParameters_1();
    SetJexParameters_2();
    pc::ResetKeyboard(pc::KeySources::kNone);
  }
  void TearDown() override {
    FiniMenuSystem();
    FiniPopUpWindows();
    pc::closegraph();
  }

  // Graphics, the pop-up windows and the acquisition screen as the run starts them.
  void StartScreen() {
    Initialize_Graphics();
    ASSERT_EQ(InitPopUpWindows(), 0);
    SetScreenColors();
    InitTankViewWindow();
    ASSERT_EQ(InitDataAcquisition(), 0) << JexErrMsg;
  }
  // Hands keys to the hot keys one at a time, as the loop does.
  static void Keys(std::initializer_list<std::uint16_t> keys) {
    for (std::uint16_t k : keys) {
      pc::PushKey(k);
      ExecuteHotKey();
    }
  }

  pc::MachineScope machine_;
};

using pc::NamedKey;
inline std::uint16_t Key(NamedKey k, unsigned modifiers = 0) { return pc::NamedKeyWord(k, modifiers); }
const std::uint16_t kLeft = Key(NamedKey::kLeft), kRight = Key(NamedKey::kRight),
                    kEnter = Key(NamedKey::kEnter), kEsc = Key(NamedKey::kEsc),
                    kSpace = Key(NamedKey::kSpace), kF1 = Key(NamedKey::kF1), kF2 = Key(NamedKey::kF2),
                    kF3 = Key(NamedKey::kF3), kF4 = Key(NamedKey::kF4), kF5 = Key(NamedKey::kF5),
                    kF6 = Key(NamedKey::kF6), kF7 = Key(NamedKey::kF7), kF8 = Key(NamedKey::kF8),
                    kF10 = Key(NamedKey::kF10), kCtrlF1 = Key(NamedKey::kF1, pc::kModCtrl),
                    kCtrlF2 = Key(NamedKey::kF2, pc::kModCtrl), kAltF10 = Key(NamedKey::kF10, pc::kModAlt),
                    kCtrlQ = pc::CharKeyWord(17);

}  // namespace screen_testing
