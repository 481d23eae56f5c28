// The acquisition program's screen: its main window, inside which the setup menu, the
// probe adjustment display and the acquisition screen are drawn.
#pragma once

#include "ui/graphics/screen.h"

// The whole screen, titled "JEX Data Acquisition System, Ver: FDQ 4.4".
extern WindowFrameType TankViewWindow;

// Fills TankViewWindow: (0, 0) to (ScrMaxX, ScrMaxY), so after the graphics start; frame
// 1, border 15, title 0 on 7, or under option w frame 15, border 0, title 15 on 0.
void InitTankViewWindow();
