// The acquisition program's screen: its two colour sets (colour and, under option w,
// monochrome) and its main window, inside which the setup menu, the probe adjustment
// display and the acquisition screen are drawn.
//
//   global                colour  mono      global                 colour  mono
//   PWFrameColor             4      0       ItemBorderColor           4      0
//   PWShadowColor            0     15       ItemNameBackground        7     15
//   PWTitleColor             0      0       ItemNameColor             0      0
//   PWTitleBackground        7     15       ItemValueBackground       0      0
//   PWTextColor              0      0       ItemValueColor           14     15
//   PWTextBackground         7     15       HiItemBorderColor        15     15
//   PWUserTextColor          0     15       HiItemNameBackground      4      0
//   PWUserTextBackground     2      0       HiItemNameColor          15     15
//   PWCursorColor           15     15       HiItemValueBackground     2      0
//   PWShadowSize             5     10       HiItemValueColor          0     15
//   MsgBorderColor           7      0       MsgColor                  7     15
//   MsgBackground            0      0       MsgEraseColor             1     15
#pragma once

#include "ui/graphics/screen.h"

// Set the pop-up window, item and message colours of the set, then give EGA palette
// entry 1 the value DisplaySetup.IscrCol. Called at every initialisation, after the
// graphics start.
void SetScreenColors();
void SetScreenColorsForMonochrome();

// The whole screen, titled "JEX Data Acquisition System, Ver: FDQ 4.4".
extern WindowFrameType TankViewWindow;

// Fills TankViewWindow: (0, 0) to (ScrMaxX, ScrMaxY), so after the graphics start; frame
// 1, border 15, title 0 on 7, or under option w frame 15, border 0, title 15 on 0.
void InitTankViewWindow();
