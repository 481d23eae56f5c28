// The setup menu's key loop and what Enter does on each item.
#include "probe/setup_menu.h"

#include <cstring>

#include "probe/item_units.h"
#include "probe/options.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "ui/graphics/choice_window.h"
#include "ui/graphics/items.h"
#include "ui/graphics/key_input.h"
#include "ui/graphics/param_dialog.h"

namespace {

constexpr int kMenuItems = 16;
constexpr int kStartItem = 15;
constexpr int kExitItem = 16;
constexpr int kAnalogItem = 8;
constexpr int kFileItem = 11;
constexpr std::int32_t kMinSampPerRun = 1;
constexpr std::int32_t kMaxSampPerRun = 100000;

// The items in key order, 1 to 16.
ItemType* const kKeyOrder[kMenuItems + 1] = {
    nullptr,     &MenuItUN,  &MenuItTemp, &MenuItSal, &MenuItTM,  &MenuItSR,
    &MenuItVR,   &MenuItSY,  &MenuItAD,   &MenuItRM,  &MenuItSPR, &MenuItRF,
    &MenuItFC1,  &MenuItFC2, &MenuItFC3,  &MenuItStart, &MenuItExit};

}  // namespace

ItemType* MenuItemAt(int n) { return n >= 1 && n <= kMenuItems ? kKeyOrder[n] : nullptr; }

int NextMenuItem(int n, int step) {
  auto passed_over = [](int i) {
    return (i == kAnalogItem && AnalogOption == 0) || (i == kFileItem && AutoRecordingFile != 0);
  };
  int i = n;
  do {
    i += step > 0 ? 1 : -1;
    if (i > kMenuItems) i = 1;
    if (i < 1) i = kMenuItems;
  } while (passed_over(i) && i != n);
  return i;
}

namespace {

// A choice dialog for an item, started at `current`: the index chosen, or -1 (Esc).
int Choose(const ItemType& item, const char* const* list, int last, int current) {
  const std::int16_t x = item.Xo, y = item.Yo;
  return GetUserChoice(static_cast<std::int16_t>(x + 20), static_cast<std::int16_t>(y + 20),
                       static_cast<std::int16_t>(x + 300), static_cast<std::int16_t>(y + 120),
                       item.Name, list, static_cast<std::int16_t>(last),
                       static_cast<std::int16_t>(current));
}

// A choice stored into `field`; the values are rewritten and the item's value redrawn.
void ChooseInto(ItemType& item, const char* const* list, int last, std::int16_t& field) {
  const int chosen = Choose(item, list, last, field);
  if (chosen >= 0) field = static_cast<std::int16_t>(chosen);
  SetSetupMenuValues();
  DrawItemValue(&item);
}

// A value dialog for an item, its window `dx` right of the item's origin and reaching
// to `right`, `bottom` below it; EscMsg is shown while it is open. 0 a value stored.
int Ask(const ItemType& item, int dx, int right, int bottom, std::int16_t type, const char* text,
        void* value, const void* min, const void* max, std::size_t size = 0) {
  UpdateMsg(&EscMsg);
  const std::int16_t x = item.Xo, y = item.Yo;
  return GetUserParam(static_cast<std::int16_t>(x + dx), static_cast<std::int16_t>(y + 20),
                      static_cast<std::int16_t>(x + right), static_cast<std::int16_t>(y + bottom),
                      type, item.Name, text, value, min, max, size);
}

void ChooseUnits() {
  const char* const units[] = {MEUnits[0][0], MEUnits[0][1]};
  const int chosen = Choose(MenuItUN, units, 1, UserSetup.UN);
  if (chosen >= 0 && chosen != UserSetup.UN) {
    UserSetup.UN = static_cast<std::int16_t>(chosen);
    SetSetupMenuUnits();
    UpdateSetupMenuUnits();
    return;
  }
  SetSetupMenuValues();
  DrawItemValue(&MenuItUN);
}

void AskTemperature() {
  float shown = 0;
  if (Ask(MenuItTemp, 20, 300, 120, kParamFloat, "", &shown, &MinTemp, &MaxTemp) == 0)
    UserSetup.Temp = CelsiusFromShown(shown, UserSetup.UN);
  SetSetupMenuValues();
  DrawItemValue(&MenuItTemp);
  DrawItemValue(&MenuItCw);
}

void AskSalinity() {
  const float min = MinSal, max = MaxSal;
  Ask(MenuItSal, 20, 300, 120, kParamFloat, "", &UserSetup.Sal, &min, &max);
  SetSetupMenuValues();
  DrawItemValue(&MenuItSal);
  DrawItemValue(&MenuItCw);
}

void AskSamplingRate() {
  const float min = MinSR;
  Ask(MenuItSR, 50, 300, 120, kParamFloat, "", &UserSetup.SR, &min, &MaxSR);
  SetSetupMenuValues();
  DrawItemValue(&MenuItSR);
}

void AskSamplesPerBurst() {
  if (DisplaySetup.RecordingMode != 1) return;  // continuous recording: nothing to ask
  Ask(MenuItSPR, 50, 300, 120, kParamInt32, "", &DisplaySetup.SampPerRun, &kMinSampPerRun,
      &kMaxSampPerRun);
  SetSetupMenuValues();
  DrawItemValue(&MenuItSPR);
}

// A comment edited with its text as the default; Esc leaves it as it was.
void AskComment(ItemType& item, char (&comment)[60]) {
  char text[80] = {};
  if (Ask(item, 50, 550, 90, kParamText, "", text, nullptr, comment, sizeof text) == 0) {
    std::memset(comment, 0, sizeof comment);
    std::memcpy(comment, text, strnlen(text, sizeof comment - 1));
  }
  SetSetupMenuValues();
  DrawItemValue(&item);
}

// Enter on item `n`: 0 the menu goes on, else its result.
int Enter(int n) {
  switch (n) {
    case 1: ChooseUnits(); break;
    case 2: AskTemperature(); break;
    case 3: AskSalinity(); break;
    case 4: ChooseInto(MenuItTM, TMList, TMMaxIVal, UserSetup.Itm); break;
    case 5: AskSamplingRate(); break;
    case 6:
      if (UseUserConf == 0)  // the configurations' own lags: no range to choose
        ChooseInto(MenuItVR, UserSetup.UN == 0 ? VRListM : VRListE, VRMaxIVal, UserSetup.Ivr);
      break;
    case 7: ChooseInto(MenuItSY, SYList, SYMaxIVal, UserSetup.Isy); break;
    case 8: ChooseInto(MenuItAD, ADList, ADMaxIVal, UserSetup.AdOn); break;
    case 9: ChooseInto(MenuItRM, RMList, RMMaxIVal, DisplaySetup.RecordingMode); break;
    case 10: AskSamplesPerBurst(); break;
    case 11:
      UpdateMsg(&EscMsg);
      SetRecordingFile();
      break;
    case 12: AskComment(MenuItFC1, UserSetup.FC1); break;
    case 13: AskComment(MenuItFC2, UserSetup.FC2); break;
    case 14: AskComment(MenuItFC3, UserSetup.FC3); break;
    case kStartItem:
      return ProbeAvailable == 1 ? kMenuStart : 0;  // no ready probe: nothing happens
    case kExitItem:
      return kMenuExit;
    default:
      break;
  }
  return 0;
}

MsgType* MessageFor(int n) {
  if (n == kStartItem) return &StartMsg;
  if (n == kExitItem) return &ExitMsg;
  return &Chg2Msg;
}

}  // namespace

int RunSetupMenu() {
  InitMenuSystem();
  MakeSetupMenu();
  ShowSetupMenu();
  int current = kStartItem;
  SelectItem(kKeyOrder[current]);
  ShowMsg(&StartMsg);
  LastMsg = &StartMsg;  // the next message replaces it

  int result = 0;
  while (result == 0) {
    SetMenuDateAndTime();
    char c = 0;
    switch (GetKey(&c)) {
      case kKeyHome:
      case kKeyPgUp:
        current = 1;
        break;
      case kKeyEnd:
      case kKeyPgDn:
        current = kMenuItems;
        break;
      case kKeyDown:
        current = NextMenuItem(current, +1);
        break;
      case kKeyUp:
        current = NextMenuItem(current, -1);
        break;
      case kKeyEnter:
        result = Enter(current);
        break;
      default:
        break;
    }
    UpdateMsg(MessageFor(current));
    SelectItem(kKeyOrder[current]);
  }
  FiniMenuSystem();
  return result;
}
