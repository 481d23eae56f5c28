// The setup menu's tests: a machine with cards in slots 0 and 3 (the probe in slot 3
// failed its test), the setups at their defaults, the pop-up windows ready, and the key
// words the typist types.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "probe/fixtures/fixture_probes.h"
#include "probe/setup_menu.h"
#include "probe/setup_records.h"
#include "probe/tests/display_rig.h"
#include "test_support/typist.h"
#include "ui/graphics/popup_window.h"

namespace setup_menu_testing {

using testsupport::Typist;
using Keys = std::vector<std::uint16_t>;

inline const std::uint16_t kDown = Typist::Key(pc::NamedKey::kDown);
inline const std::uint16_t kUp = Typist::Key(pc::NamedKey::kUp);
inline const std::uint16_t kHome = Typist::Key(pc::NamedKey::kHome);
inline const std::uint16_t kEnd = Typist::Key(pc::NamedKey::kEnd);
inline const std::uint16_t kPgUp = Typist::Key(pc::NamedKey::kPgUp);
inline const std::uint16_t kPgDn = Typist::Key(pc::NamedKey::kPgDn);
inline const std::uint16_t kLeft = Typist::Key(pc::NamedKey::kLeft);
inline const std::uint16_t kRight = Typist::Key(pc::NamedKey::kRight);
inline const std::uint16_t kEnter = Typist::Key(pc::NamedKey::kEnter);
inline const std::uint16_t kEsc = Typist::Key(pc::NamedKey::kEsc);
inline const std::uint16_t kDel = Typist::Key(pc::NamedKey::kDel);

// Key lists one after the other.
inline Keys Join(std::initializer_list<Keys> parts) {
  Keys all;
  for (const Keys& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// From START to item n (1 to 16) of the key order, all items there.
inline Keys ToItem(int n) {
  Keys k{kHome};
  for (int i = 1; i < n; ++i) k.push_back(kDown);
  return k;
}
inline const Keys kExitMenu = {kEnd, kEnter};

// The key-order numbers of the items a typist saw highlighted (0 for any other).
inline std::vector<int> Numbers(const std::vector<ItemType*>& items) {
  std::vector<int> n;
  for (ItemType* item : items) {
    int k = 0;
    for (int i = 1; i <= 16; ++i)
      if (MenuItemAt(i) == item) k = i;
    n.push_back(k);
  }
  return n;
}

class SetupMenuTest : public ::testing::Test {
 protected:
  SetupMenuTest() : screen_("card 0\ncard 3\n") {
    for (int p : {0, 3}) JexConf[p] = fixtures::LabProbeConf();
    ProbeStatus[0] = kProbeReady;
    ProbeStatus[3] = kProbeFailed;
    SetDefaultUserSetup();
    SetDefaultDisplaySetup();
    AnalogOption = 1;
    RecordingON = 0;
    EXPECT_EQ(InitPopUpWindows(), 0);
  }
  ~SetupMenuTest() override { FiniPopUpWindows(); }

  DisplayRig screen_;
};

}  // namespace setup_menu_testing
