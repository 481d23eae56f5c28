/*
 * Runs the adjustment screen that stands between the setup menu and data acquisition. The items
 * are made once and drawn once; each pass then measures the probes and rewrites only the value
 * boxes. The item arrays are indexed by probe slot, and the same presence test guards making,
 * drawing and updating, so the entries of absent slots are left alone. The measured values arrive
 * through shared tables such as JexCtl, which the steps of a pass fill in order.
 */
#include "probe/probe_conf_display.h"

#include <algorithm>
#include <cstdio>

#include "platform/graphics/graphics.h"
#include "platform/keyboard.h"
#include "probe/boundary.h"
#include "probe/item_units.h"
#include "probe/noise_setup.h"
#include "probe/options.h"
#include "probe/screen_colors.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "ui/graphics/key_input.h"
#include "ui/graphics/screen.h"

ItemType CnfItTitle, CnfItStart, CnfItExit, CnfItDistHdr, CnfItProbeHdr, CnfItDistPHdr,
    CnfItDistVHdr, CnfItVRHdr;
ItemType CnfItProbe[kProbeSlots], CnfItDistP[kProbeSlots], CnfItDistV[kProbeSlots],
    CnfItVR[kProbeSlots];

namespace {

constexpr int kFirstRow = 130;
constexpr int kRowStep = 25;

// A probe that failed its test still counts as present, so it keeps its row on the screen.
bool Present(int p) { return ProbeStatus[p] != kProbeNotPresent; }

// The texts without a value box, in the order they are made and drawn.
struct Fixed {
  ItemType* item;
  const char* text;
  std::int16_t x, y;
};
const Fixed kFixed[] = {
    {&CnfItTitle, "JEX Probe Adjustment for Boundaries", 180, 30},
    {&CnfItStart, "Press [F10] Key to Start Data Acquisition", 150, 380},
    {&CnfItExit, "Press [ESC] Key to Return to Main Menu", 165, 420},
    {&CnfItDistHdr, "Distance to Boundary from (cm)", 90, 75},
    {&CnfItProbeHdr, "Probe", 10, 100},
    {&CnfItDistPHdr, "   Probe Tip   ", 80, 100},
    {&CnfItDistVHdr, "Sampling Volume", 220, 100},
    {&CnfItVRHdr, "Max Velocity (cm/s)", 380, 100},
};

void WriteDistance(ItemType* item, float r, bool measured) {
  char text[32];
  // A range of 0 or below means that no boundary was found, so it is shown as text and not as a
  // distance.
  if (measured && r > 0)
    std::snprintf(text, sizeof text, "%10.2f", static_cast<double>(r));
  else
    std::snprintf(text, sizeof text, "NOT DETECTED");
  UpdateItemValue(item, text);
}

}  // namespace

void MakeProbeConfDisplay() {
  for (const Fixed& f : kFixed) MakeItem(f.item, f.text, f.x, f.y, 0, 0, 0);
  int k = 0;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!Present(p)) continue;
    // k counts present probes only, which leaves no gaps: with slots 0 and 3 present, the rows are
    // 130 and 155.
    const auto row = static_cast<std::int16_t>(kFirstRow + kRowStep * k++);
    MakeItem(&CnfItProbe[p], "", 10, row, 0, 5, 1);
    MakeItem(&CnfItDistP[p], "", 80, row, 0, 15, 1);
    MakeItem(&CnfItDistV[p], "", 220, row, 0, 15, 1);
    MakeItem(&CnfItVR[p], "", 380, row, 0, 19, 1);
  }
  for (int p = 0; p < kProbeSlots; ++p)
    if (Present(p) && CnfItProbe[p].Value != nullptr)
      std::snprintf(CnfItProbe[p].Value, static_cast<std::size_t>(CnfItProbe[p].ValueLength), "%3d", p);
  SetItemUnits(&CnfItDistHdr, UserSetup.UN);
  SetItemUnits(&CnfItVRHdr, UserSetup.UN);
}

void ShowProbeConfDisp() {
  pc::cleardevice();
  FullPort();
  DrawWindow(&TankViewWindow);
  SetItemColor(0);
  for (const Fixed& f : kFixed) DrawItem(f.item);
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!Present(p)) continue;
    DrawItem(&CnfItProbe[p]);
    DrawItem(&CnfItDistP[p]);
    DrawItem(&CnfItDistV[p]);
    DrawItem(&CnfItVR[p]);
  }
  SelectItem(&CnfItStart);
}

void UpDateProbeConfDisplay() {
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!Present(p)) continue;
    // A failed card was never measured: what its tables hold is from an earlier cycle.
    const bool measured = ProbeStatus[p] == kProbeReady;
    WriteDistance(&CnfItDistP[p], JexCtl[p].BoundaryRange * RangeScaleFact, measured);
    WriteDistance(&CnfItDistV[p], VolumeBoundaryRange[p] * RangeScaleFact, measured);
    if (UseUserConf) {
      UpdateItemValue(&CnfItVR[p], VRListM[VRMaxIVal + 1]);
    } else {
      // With a VelScaleFact of 1, a Ua[0] of 100 gives 100 x 2 x 0.75 = 150, shown as it is unless
      // MaxVelRange is lower.
      const float v = std::min(JexCtl[p].Ua[0] * 2 * VelScaleFact * 0.75f, MaxVelRange);
      char text[32];
      std::snprintf(text, sizeof text, "%10.2f", static_cast<double>(v));
      UpdateItemValue(&CnfItVR[p], text);
    }
  }
}

int RunProbeConfDisplay() {
  std::int16_t key = 0;
  InitMenuSystem();
  MakeProbeConfDisplay();
  ShowProbeConfDisp();
  // The key is tested only between passes, so F10 starts the acquisition with the results of a
  // complete pass, never a half-finished one.
  while (key != kKeyEsc && key != kKeyF10) {
    SetJexParameters_1();
    // The noise levels and DACs are set before the boundary search, and the lags it adjusts are
    // chosen just before it; keep this order. Each early return must close the menu system opened
    // above.
    if (GetNoiseLevelAndCsSettings() != 0) {
      FiniMenuSystem();
      return -1;
    }
    SetDesiredJexLags();
    if (GetBoundAndAdjustLags() != 0) {
      FiniMenuSystem();
      return -1;
    }
    SetJexParameters_2();
    UpDateProbeConfDisplay();
    // This return comes before the keyboard is read, so keys typed during the single pass are left
    // waiting.
    if (AutoStart) {
      FiniMenuSystem();
      return 1;
    }
    // Keys typed during the pass are taken now, all of them; the last Esc or F10 counts.
    while (pc::KeyWaiting()) {
      char c = 0;
      const std::int16_t k = GetKey(&c);
      // Esc followed by F10 starts the acquisition, and F10 followed by Esc goes back to the menu.
      // Another key typed after either does not cancel it, because key is changed only by these
      // two.
      if (k == kKeyEsc || k == kKeyF10) key = k;
    }
  }
  FiniMenuSystem();
  return key == kKeyF10 ? 1 : 2;
}
