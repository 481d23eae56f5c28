/*
 * Copies one of two colour sets into the globals that the pop-up windows, menu items and messages
 * draw with, and describes the main window. The caller chooses the set by the function it calls,
 * whereas InitTankViewWindow looks at MonochromeDisplay itself, so the two choices have to agree.
 * Both steps belong after the graphics start.
 */
#include "probe/screen_colors.h"

#include <cstdio>

#include "probe/jex_file_records.h"
#include "probe/options.h"
#include "probe/setup_records.h"
#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"

WindowFrameType TankViewWindow{};

namespace {

// One colour set, in the order of the table in the header.
struct ColorSet {
  // Both tables below are filled by position, so adding or moving a field here means changing both
  // of them in step.
  std::int16_t frame, shadow, title, title_back, text, text_back, user_text, user_back, cursor,
      shadow_size;
  std::int16_t item_border, item_name_back, item_name, item_value_back, item_value;
  std::int16_t hi_border, hi_name_back, hi_name, hi_value_back, hi_value;
  std::int16_t msg_border, msg, msg_back, msg_erase;
};

constexpr ColorSet kColor = {4, 0, 0, 7, 0, 7, 0, 2, 15, 5,   4, 7, 0, 0, 14,
                             15, 4, 15, 2, 0,                  7, 7, 0, 1};
constexpr ColorSet kMonochrome = {0, 15, 0, 15, 0, 15, 15, 0, 15, 10,  0, 15, 0, 0, 15,
                                  15, 0, 15, 0, 15,                     0, 15, 0, 15};

void Apply(const ColorSet& c) {
  PWFrameColor = c.frame;
  PWShadowColor = c.shadow;
  PWTitleColor = c.title;
  PWTitleBackground = c.title_back;
  PWTextColor = c.text;
  PWTextBackground = c.text_back;
  PWUserTextColor = c.user_text;
  PWUserTextBackground = c.user_back;
  PWCursorColor = c.cursor;
  PWShadowSize = c.shadow_size;
  ItemBorderColor = c.item_border;
  ItemNameBackground = c.item_name_back;
  ItemNameColor = c.item_name;
  ItemValueBackground = c.item_value_back;
  ItemValueColor = c.item_value;
  HiItemBorderColor = c.hi_border;
  HiItemNameBackground = c.hi_name_back;
  HiItemNameColor = c.hi_name;
  HiItemValueBackground = c.hi_value_back;
  HiItemValueColor = c.hi_value;
  MsgBorderColor = c.msg_border;
  MsgColor = c.msg;
  MsgBackground = c.msg_back;
  MsgEraseColor = c.msg_erase;
  // Runs for either set, and again on each call, so a changed IscrCol takes effect only when a set
  // is applied anew.
  pc::setpalette(1, DisplaySetup.IscrCol);
}

}  // namespace

void SetScreenColors() { Apply(kColor); }
void SetScreenColorsForMonochrome() { Apply(kMonochrome); }

void InitTankViewWindow() {
  WindowFrameType& w = TankViewWindow;
  // A title too long for the field is cut off, still terminated.
  std::snprintf(w.Title, sizeof w.Title, "JEX Data Acquisition System, Ver: %s", kJexSoftVer);
  w.X1 = 0;
  w.Y1 = 0;
  w.X2 = ScrMaxX;
  w.Y2 = ScrMaxY;
  const bool mono = MonochromeDisplay != 0;
  // In colour, frame index 1 is the palette entry that Apply sets from IscrCol, so the frame
  // follows that setting.
  w.FrameColor = mono ? 15 : 1;
  w.BorderColor = mono ? 0 : 15;
  w.TextColor = mono ? 15 : 0;
  w.TextBackground = mono ? 0 : 7;
}
