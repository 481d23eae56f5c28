// The setup menu's key loop and what Enter does on each item.
#include "probe/setup_menu.h"

#include "ui/graphics/items.h"
#include "ui/graphics/key_input.h"

namespace {

constexpr int kMenuItems = 16;
constexpr int kStartItem = 15;
constexpr int kExitItem = 16;

// The items in key order, 1 to 16.
ItemType* const kKeyOrder[kMenuItems + 1] = {
    nullptr,     &MenuItUN,  &MenuItTemp, &MenuItSal, &MenuItTM,  &MenuItSR,
    &MenuItVR,   &MenuItSY,  &MenuItAD,   &MenuItRM,  &MenuItSPR, &MenuItRF,
    &MenuItFC1,  &MenuItFC2, &MenuItFC3,  &MenuItStart, &MenuItExit};

// Enter on item `n`: 0 the menu goes on, else its result.
int Enter(int n) {
  switch (n) {
    case kStartItem:
      return ProbeAvailable == 1 ? kMenuStart : 0;  // no ready probe: nothing happens
    case kExitItem:
      return kMenuExit;
    default:
      return 0;
  }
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
