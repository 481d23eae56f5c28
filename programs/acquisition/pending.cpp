// TEMPORARY stand-ins; see pending.h.
#include "programs/acquisition/pending.h"

#include <cstdio>
#include <cstring>

#include "drivers/card/kelpc.h"
#include "probe/boundary.h"
#include "probe/noise_setup.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "util/strings.h"

WindowFrameType TankViewWindow{};
// Takes its size from ScrMaxX and ScrMaxY, so these must be set before the call.
void InitTankViewWindow() {
  std::snprintf(TankViewWindow.Title, sizeof TankViewWindow.Title, "%s",
                "JEX Data Acquisition System, Ver: FDQ 4.4");
  TankViewWindow.X1 = 0;
  TankViewWindow.Y1 = 0;
  TankViewWindow.X2 = ScrMaxX;
  TankViewWindow.Y2 = ScrMaxY;
  TankViewWindow.FrameColor = 1;
  TankViewWindow.BorderColor = 15;
  TankViewWindow.TextColor = 0;
  TankViewWindow.TextBackground = 7;
}
void SetScreenColors() {}
void SetScreenColorsForMonochrome() {}
// With Units 0 the second word of a pair is replaced by the first, otherwise the first by the
// second. The result is copied back in place without its terminator, so a replacement that changes
// the length is discarded.
void SetItemUnits(ItemType* item, std::int16_t Units) {
  for (const auto& pair : MEUnits) {
    char name[80];
    std::snprintf(name, sizeof name, "%s", item->Name);
    if (StrReplace(name, pair[Units == 0 ? 1 : 0], pair[Units == 0 ? 0 : 1]) >= 0 &&
        std::strlen(name) == std::strlen(item->Name))
      std::memcpy(item->Name, name, std::strlen(name));
  }
}
const char* ProbeList[8] = {};
// The last valid index of ProbeList, so -1 stands for an empty list.
std::int16_t MaxIprobe = -1;
int RunSetupMenu() { return 1; }
// The steps run in this order, and a failure in either measuring step returns -1 before the later
// parameters are set.
int RunProbeConfDisplay() {
  SetJexParameters_1();
  if (GetNoiseLevelAndCsSettings() != 0) return -1;
  SetDesiredJexLags();
  if (GetBoundAndAdjustLags() != 0) return -1;
  SetJexParameters_2();
  return 1;
}
// Returns 0 when at least one probe is ready, so one ready and one failed probe still count as
// success. Slots with no configuration bytes are marked not present without testing the card.
int CheckJexProbes() {
  int ready = 0;
  for (int i = 0; i < kProbeSlots; ++i) {
    if (JexConf[i].FileNbytes == 0) {
      ProbeStatus[i] = kProbeNotPresent;
      continue;
    }
    ProbeStatus[i] = TestKelPc(i) == 0 ? kProbeReady : kProbeFailed;
    ready += ProbeStatus[i] == kProbeReady;
  }
  return ready > 0 ? 0 : 1;
}
