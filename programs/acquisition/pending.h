// TEMPORARY: stand-ins for the pop-up windows, dialogs, key reader, setup menu and probe
// adjustment display that are being built in ui/graphics/ and probe/; this file goes
// when they arrive.
#pragma once

#include <cstdint>

#include "ui/graphics/items.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/screen.h"


extern WindowFrameType TankViewWindow;
void InitTankViewWindow();
void SetScreenColors();
void SetScreenColorsForMonochrome();
void SetItemUnits(ItemType* item, std::int16_t Units);
extern const char* ProbeList[8];
extern std::int16_t MaxIprobe;
int RunSetupMenu();
int RunProbeConfDisplay();
int CheckJexProbes();
