// The two colour sets and the main window.
#include "probe/screen_colors.h"

#include <gtest/gtest.h>

#include <string>

#include "probe/setup_records.h"
#include "probe/tests/display_rig.h"
#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"

namespace {

struct Entry {
  const char* name;
  const std::int16_t* global;
  std::int16_t color, mono;
};
// Each row ties a global to its value in the colour set and then in the monochrome set. The
// pointer lets one loop compare them all, and the name tells which row failed. PWShadowSize is a
// size, not a colour, but it changes with the set as well: 5 or 10.
const Entry kSets[] = {
    {"PWFrameColor", &PWFrameColor, 4, 0},
    {"PWShadowColor", &PWShadowColor, 0, 15},
    {"PWTitleColor", &PWTitleColor, 0, 0},
    {"PWTitleBackground", &PWTitleBackground, 7, 15},
    {"PWTextColor", &PWTextColor, 0, 0},
    {"PWTextBackground", &PWTextBackground, 7, 15},
    {"PWUserTextColor", &PWUserTextColor, 0, 15},
    {"PWUserTextBackground", &PWUserTextBackground, 2, 0},
    {"PWCursorColor", &PWCursorColor, 15, 15},
    {"PWShadowSize", &PWShadowSize, 5, 10},
    {"ItemBorderColor", &ItemBorderColor, 4, 0},
    {"ItemNameBackground", &ItemNameBackground, 7, 15},
    {"ItemNameColor", &ItemNameColor, 0, 0},
    {"ItemValueBackground", &ItemValueBackground, 0, 0},
    {"ItemValueColor", &ItemValueColor, 14, 15},
    {"HiItemBorderColor", &HiItemBorderColor, 15, 15},
    {"HiItemNameBackground", &HiItemNameBackground, 4, 0},
    {"HiItemNameColor", &HiItemNameColor, 15, 15},
    {"HiItemValueBackground", &HiItemValueBackground, 2, 0},
    {"HiItemValueColor", &HiItemValueColor, 0, 15},
    {"MsgBorderColor", &MsgBorderColor, 7, 0},
    {"MsgColor", &MsgColor, 7, 15},
    {"MsgBackground", &MsgBackground, 0, 0},
    {"MsgEraseColor", &MsgEraseColor, 1, 15},
};

// Reads the palette back from the graphics library, so the test sees what was really set and not
// just the value in DisplaySetup.
int PaletteEntry1() {
  pc::palettetype p{};
  pc::getpalette(&p);
  return p.colors[1];
}

// The monochrome set goes first, so the colour call has to replace its values: PWFrameColor goes
// from 0 to 4. IscrCol changes from 9 to 24 in between, which shows that each call applies the
// current value to palette entry 1.
TEST(ScreenColors, BothSetsAndThePaletteEntry) {
  DisplayRig screen("card 0\n");
  DisplaySetup.IscrCol = 9;
  SetScreenColorsForMonochrome();
  for (const Entry& e : kSets) EXPECT_EQ(*e.global, e.mono) << e.name;
  EXPECT_EQ(PaletteEntry1(), 9);
  DisplaySetup.IscrCol = 24;
  SetScreenColors();
  for (const Entry& e : kSets) EXPECT_EQ(*e.global, e.color) << e.name;
  EXPECT_EQ(PaletteEntry1(), 24);
}

TEST(TankViewWindow, WholeScreenTitledWithTheVersion) {
  DisplayRig screen("card 0\n");
  struct Case {
    int mono;
    std::int16_t frame, border, text, back;
  };
  // MonochromeDisplay must be set before the call, which picks the colours by it. The corners are
  // inclusive, so 0 to 639 and 0 to 479 cover 640 by 480 pixels.
  for (const Case& c : {Case{0, 1, 15, 0, 7}, Case{1, 15, 0, 15, 0}}) {
    MonochromeDisplay = static_cast<std::int16_t>(c.mono);
    InitTankViewWindow();
    EXPECT_STREQ(TankViewWindow.Title, "JEX Data Acquisition System, Ver: FDQ 4.4");
    EXPECT_EQ(TankViewWindow.X1, 0);
    EXPECT_EQ(TankViewWindow.Y1, 0);
    EXPECT_EQ(TankViewWindow.X2, 639);
    EXPECT_EQ(TankViewWindow.Y2, 479);
    EXPECT_EQ(TankViewWindow.FrameColor, c.frame) << c.mono;
    EXPECT_EQ(TankViewWindow.BorderColor, c.border);
    EXPECT_EQ(TankViewWindow.TextColor, c.text);
    EXPECT_EQ(TankViewWindow.TextBackground, c.back);
  }
  // No fixture resets this global, so it is put back for the tests that follow.
  MonochromeDisplay = 0;
}

}  // namespace
