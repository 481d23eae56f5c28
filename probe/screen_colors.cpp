#include "probe/screen_colors.h"

#include <cstdio>

#include "probe/jex_file_records.h"
#include "probe/options.h"

WindowFrameType TankViewWindow{};

void InitTankViewWindow() {
  WindowFrameType& w = TankViewWindow;
  std::snprintf(w.Title, sizeof w.Title, "JEX Data Acquisition System, Ver: %s", kJexSoftVer);
  w.X1 = 0;
  w.Y1 = 0;
  w.X2 = ScrMaxX;
  w.Y2 = ScrMaxY;
  const bool mono = MonochromeDisplay != 0;
  w.FrameColor = mono ? 15 : 1;
  w.BorderColor = mono ? 0 : 15;
  w.TextColor = mono ? 15 : 0;
  w.TextBackground = mono ? 0 : 7;
}
