// The setup menu's items and messages: making them, writing their values from the
// records and drawing them.
#include <cstdarg>
#include <cstdio>

#include "platform/graphics/graphics.h"
#include "probe/item_units.h"
#include "probe/options.h"
#include "probe/probe_list.h"
#include "probe/screen_colors.h"
#include "probe/setup_menu.h"
#include "probe/setup_records.h"
#include "probe/sound_speed.h"
#include "probe/value_lists.h"
#include "ui/graphics/screen.h"
#include "util/clock_read.h"
#include "util/datetime.h"

ItemType MenuItUN, MenuItTemp, MenuItSal, MenuItCw, MenuItTM, MenuItSR, MenuItVR, MenuItSY,
    MenuItAD, MenuItRM, MenuItSPR, MenuItRF, MenuItFC1, MenuItFC2, MenuItFC3, MenuItStart,
    MenuItExit, MenuItDate, MenuItTime;
// Indexed by card slot, not by place on the screen. The entries of absent slots are neither made,
// written nor drawn.
ItemType MenuItProbe[kProbeSlots];
MsgType SelMsg, Chg2Msg, StartMsg, ExitMsg, EscMsg;
std::int8_t ProbeAvailable = 0;

namespace {

// Items with a value buffer of their own (or none), in the order they are made.
struct OwnItem {
  ItemType* item;
  const char* label;
  // With `cells` 0 the item gets no value box, as for START and EXIT.
  std::int16_t x, y, cells;
};
// The degree character is split off as "\xF8" "C" because a hex escape takes in every hex digit
// that follows: in one literal, the C would become part of the escape.
const OwnItem kOwnItems[] = {
    {&MenuItUN, "Units System            ", 10, 30, 16},
    {&MenuItTemp, "Water Temperature (\xF8" "C)  ", 10, 60, 16},
    {&MenuItSal, "Water Salinity   (ppt)  ", 10, 80, 16},
    {&MenuItCw, "Speed of Sound   (m/s)  ", 10, 100, 16},
    {&MenuItTM, "Temperature mode        ", 10, 120, 16},
    {&MenuItSR, "Sampling Rate     (Hz)  ", 10, 150, 16},
    {&MenuItVR, "Velocity Range  (cm/s)  ", 10, 170, 16},
    {&MenuItSY, "External Synchronization", 10, 190, 16},
    {&MenuItAD, "External Analog Data    ", 10, 210, 16},
    {&MenuItRM, "Recording Mode          ", 10, 240, 16},
    {&MenuItSPR, "Samples per Burst       ", 10, 260, 16},
    {&MenuItStart, "START Data Acquisition ", 210, 385, 0},
    {&MenuItExit, "EXIT  Data Acquisition ", 210, 410, 0},
    {&MenuItDate, "Date ", 420, 30, 11},
    {&MenuItTime, "Time ", 420, 50, 11},
};

// The items that show a record's string itself.
struct TextItem {
  ItemType* item;
  const char* label;
  std::int16_t y;
  // Points into UserSetup, so an edited comment or file name is what the item shows, without a
  // Write.
  char* text;
};
const TextItem kTextItems[] = {
    {&MenuItRF, "Record To File ", 290, UserSetup.RF},
    {&MenuItFC1, "File Comment 1 ", 310, UserSetup.FC1},
    {&MenuItFC2, "File Comment 2 ", 327, UserSetup.FC2},
    {&MenuItFC3, "File Comment 3 ", 344, UserSetup.FC3},
};
// A 60-byte comment field holds 59 characters and its terminator.
constexpr std::int16_t kTextCells = 59;

// Making and drawing both ask this, so AnalogOption must not change between MakeSetupMenu and
// ShowSetupMenu; otherwise an item that was never made would be drawn.
bool ItemExists(const ItemType* item) { return item != &MenuItAD || AnalogOption != 0; }

bool ProbeItemExists(int p) { return ProbeStatus[p] != kProbeNotPresent; }

void Write(ItemType& item, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Write(ItemType& item, const char* format, ...) {
  // vsnprintf cuts the text to ValueLength - 1 characters and terminates it. With a ValueLength of
  // 16, the "%15s" formats fill the buffer exactly.
  if (item.Value == nullptr || item.ValueLength < 1) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(item.Value, static_cast<std::size_t>(item.ValueLength), format, args);
  va_end(args);
}

}  // namespace

// Run after every edit. Cw is computed first because its item is written from it further down,
// which is why an edit of temperature or salinity also redraws the speed of sound.
void SetSetupMenuValues() {
  const int un = UserSetup.UN;
  // Under UseUserConf the index is one past the last range that can be chosen, so both velocity
  // lists need an entry there. UserSetup.Ivr keeps the user's own choice.
  const int ivr = UseUserConf ? VRMaxIVal + 1 : UserSetup.Ivr;
  UserSetup.Cw = static_cast<float>(GetSoundSpeed(UserSetup.Sal, UserSetup.Temp, 0));
  // AskTemperature compares the typed number with these limits, so they must be in the unit on
  // display.
  SetTemperatureLimits(un);
  Write(MenuItUN, "%15s", MEUnits[0][un != 0 ? 1 : 0]);
  Write(MenuItTemp, "%15.1f", static_cast<double>(ShownTemperature(UserSetup.Temp, un)));
  Write(MenuItSal, "%15.1f", static_cast<double>(UserSetup.Sal));
  Write(MenuItCw, "%15.1f", static_cast<double>(ShownSoundSpeed(UserSetup.Cw, un)));
  Write(MenuItTM, "%15s", TMList[UserSetup.Itm]);
  Write(MenuItSR, "%15.3f", static_cast<double>(UserSetup.SR));
  Write(MenuItVR, "%15s", un == 0 ? VRListM[ivr] : VRListE[ivr]);
  Write(MenuItSY, "%15s", SYList[UserSetup.Isy]);
  if (AnalogOption) Write(MenuItAD, "%15s", ADList[UserSetup.AdOn]);
  Write(MenuItRM, "%15s", RMList[DisplaySetup.RecordingMode]);
  Write(MenuItSPR, "%15ld", static_cast<long>(DisplaySetup.SampPerRun));
  for (int p = 0; p < kProbeSlots; ++p)
    if (ProbeItemExists(p)) Write(MenuItProbe[p], "%s", ProbeStatusList[ProbeStatus[p]]);
}

// Changes labels as well as values; the screen keeps the old ones until UpdateSetupMenuUnits or
// ShowSetupMenu draws them.
void SetSetupMenuUnits() {
  SetSetupMenuValues();
  for (ItemType* item : {&MenuItTemp, &MenuItCw, &MenuItVR}) SetItemUnits(item, UserSetup.UN);
}

void UpdateSetupMenuUnits() {
  for (ItemType* item : {&MenuItUN, &MenuItTemp, &MenuItCw, &MenuItVR}) DrawItem(item);
}

void MakeSetupMenu() {
  for (const OwnItem& d : kOwnItems)
    if (ItemExists(d.item)) MakeItem(d.item, d.label, d.x, d.y, 0, d.cells, d.cells > 0 ? 1 : 0);
  for (const TextItem& d : kTextItems) {
    // Set before MakeItem, whose last argument is 0 here and 1 for the items with a value box of
    // their own.
    d.item->Value = d.text;
    MakeItem(d.item, d.label, 10, d.y, 0, kTextCells, 0);
  }
  // Counts present slots only, which leaves no gaps in the list: with slots 0 and 2 present, they
  // stand at y 90 and 110.
  int k = 0;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!ProbeItemExists(p)) continue;
    char name[24];
    // A configuration file may fill all six bytes of the serial number.
    std::snprintf(name, sizeof name, "Probe %1d:%6.6s ", p, JexConf[p].SerialNum);
    MakeItem(&MenuItProbe[p], name, 380, static_cast<std::int16_t>(90 + 20 * k++), 0, 13, 1);
  }
  MakeProbeList();
  // \x18 and \x19 are the up and down arrows of code page 437.
  MakeMsg(&SelMsg, 320, 460,
          "<< Use  \x18 \x19 or PgUp/PgDn  to Move thru Items >>");
  MakeMsg(&Chg2Msg, 320, 440, "<< Press  ENTER  to Change Value >>");
  MakeMsg(&StartMsg, 320, 440, "<< Press  ENTER  to Start Data Acquisition >>");
  MakeMsg(&ExitMsg, 320, 440, "<< Press  ENTER  to Exit Program  >>");
  MakeMsg(&EscMsg, 320, 440, "<< Press  ESCAPE  to return to menu >>");
  // Comes last because it writes into the values and labels of the items made above.
  SetSetupMenuUnits();
}

void ShowSetupMenu() {
  pc::cleardevice();
  DrawWindow(&TankViewWindow);
  SetItemColor(0);
  for (const OwnItem& d : kOwnItems)
    if (ItemExists(d.item)) DrawItem(d.item);
  for (const TextItem& d : kTextItems) DrawItem(d.item);
  // Cleared on every showing, then set by any one ready slot. Enter on START does nothing while it
  // is 0.
  ProbeAvailable = 0;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeItemExists(p)) DrawItem(&MenuItProbe[p]);
    if (ProbeIsReady(p)) ProbeAvailable = 1;
  }
  ShowMsg(&SelMsg);
}

void SetMenuDateAndTime() {
  DateTimeType now;
  GetDateTime(now);
  // Sized for the longer of the two strings, as date and time take turns in it.
  char text[kDateStrSize > kTimeStrSize ? kDateStrSize : kTimeStrSize];
  char value[16];
  MakeDateStr(now, text, sizeof text);
  std::snprintf(value, sizeof value, "%10s", text);
  UpdateItemValue(&MenuItDate, value);
  MakeTimeStr(now, text, sizeof text);
  std::snprintf(value, sizeof value, "%10s", text);
  UpdateItemValue(&MenuItTime, value);
}
