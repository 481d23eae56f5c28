/*
 * Turns one key press into an action on the running acquisition screen. ExecuteHotKey routes the
 * key by CurrentState: at 0 it is looked up in kIdleKeys, at 1 to 7 it goes to the open choice
 * window described in kWindows. Opening a window copies the present setting into a separate index,
 * GetChoice moves that index, and the window's apply step writes it back after Enter, so an
 * abandoned choice does not reach the settings. The windows share HotKeyWindow and CurrentState,
 * so one can be open at a time.
 */
#include "programs/acquisition/hot_keys.h"

#include <cstdio>
#include <cstdlib>

#include "platform/graphics/graphics.h"
#include "probe/jex_sys.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"
#include "probe/velocity_range.h"
#include "probe/probe_list.h"
#include "programs/acquisition/realtime_display.h"
#include "programs/acquisition/run_state.h"
#include "ui/graphics/choice_window.h"
#include "ui/graphics/items.h"
#include "ui/graphics/key_input.h"
#include "ui/graphics/screen.h"
#include "ui/graphics/trace.h"

PopUpWindowType HotKeyWindow{};
std::int16_t DPIVal = 0, DAIVal = 0, TSIVal = 0, TRIVal = 0, VSIVal = 0, DFIVal = 0, NoYesIVal = 0;

namespace {

// Key codes of GetKey not named by the key reader.
constexpr std::int16_t kCtrlQ = 17;
// The function key codes are taken as consecutive from kKeyF1, so F9 is kKeyF1 + 8.
constexpr std::int16_t kF2 = kKeyF1 + 1, kF3 = kKeyF1 + 2, kF4 = kKeyF1 + 3, kF5 = kKeyF1 + 4,
                       kF6 = kKeyF1 + 5, kF7 = kKeyF1 + 6, kF9 = kKeyF1 + 8;

// Stores the pointer, not a copy, so the text must stay valid as long as the item shows it. Meant
// for items made without their own value buffer; HkMP has one and goes through UpdateItemValue
// instead.
void Redraw(ItemType* item, const char* value) {
  FullPort();
  SetItemColor(0);
  item->Value = const_cast<char*>(value);
  DrawItem(item);
}

// Rebuilds both frames from the scaling globals and restarts both traces, so any change of scale
// has to be finished before this call.
void RedrawCharts() { ShowTankViewTrace(JexSys.TimePerSample); }

// --- the choice windows (states 1 to 7)

struct ChoiceWindow {
  const char* title;
  // A function rather than a pointer, because the velocity-scale list depends on the unit system
  // at the time of use.
  const char* const* (*list)();
  // The highest valid index, not the count: the two-entry stop question returns 1.
  std::int16_t (*last)();
  std::int16_t* index;
  std::int16_t (*current)();  // the setting the window opens at
  void (*apply)();            // on Enter
};

bool English() { return UserSetup.UN != 0; }

// Indexed by CurrentState, so the order must match the numbers kIdleKeys passes to OpenWindow and
// the tests for state 5. Entry 0 is empty because state 0 has no window.
const ChoiceWindow kWindows[8] = {
    {},
    {"Display Probe", [] { return static_cast<const char* const*>(ProbeList); }, [] { return MaxIprobe; },
     &DPIVal, [] { return IdispProbe; },
     [] {
       // IdispProbe is the position in ProbeList, while Idp and DispProbe hold the probe number
       // read from that entry's text: position 1 holding "3" gives IdispProbe 1 and DispProbe 3.
       IdispProbe = DPIVal;
       DisplaySetup.Idp = static_cast<std::int16_t>(std::atoi(ProbeList[DPIVal]));
       DispProbe = DisplaySetup.Idp;
       Redraw(&HkDP, ProbeList[IdispProbe]);
       RedrawCharts();
     }},
    {"Display AD Ch#", [] { return static_cast<const char* const*>(AdChannelList); },
     [] { return static_cast<std::int16_t>(MaxAdChan); }, &DAIVal, [] { return DisplaySetup.Iad; },
     [] {
       DisplaySetup.Iad = DAIVal;
       Redraw(&HkDA, AdChannelList[DAIVal]);
       RedrawCharts();
     }},
    {"Time Span (s)", [] { return static_cast<const char* const*>(TSList); },
     [] { return static_cast<std::int16_t>(TSMaxIVal); }, &TSIVal, [] { return DisplaySetup.Its; },
     [] {
       DisplaySetup.Its = TSIVal;
       // Runs between storing the setting and redrawing, because the charts take their ranges from
       // the scaling globals.
       SetScalingParameters();
       RedrawCharts();
     }},
    {"Trace Velocity", [] { return static_cast<const char* const*>(TRListX); },
     [] { return static_cast<std::int16_t>(TRMaxIVal); }, &TRIVal, [] { return DisplaySetup.Itr; },
     [] {
       // Itr also picks the velocity names in the legend: 0 shows all three, 1 to 3 just one, so
       // the charts are redrawn with their legends.
       DisplaySetup.Itr = TRIVal;
       SetScalingParameters();
       RedrawCharts();
     }},
    {nullptr,  // "Velocity Scale (cm/s)" or "(ft/s)"
     [] { return English() ? static_cast<const char* const*>(VSListE) : VSListM; },
     [] { return static_cast<std::int16_t>(VSMaxIVal); }, &VSIVal, [] { return DisplaySetup.Ivs; },
     [] {
       DisplaySetup.Ivs = VSIVal;
       SetScalingParameters();
       RedrawCharts();
     }},
    {"Display Data Filter (s)", [] { return static_cast<const char* const*>(DFList); },
     [] { return static_cast<std::int16_t>(DFMaxIVal); }, &DFIVal, [] { return DisplaySetup.Idf; },
     [] {
       DisplaySetup.Idf = DFIVal;
       // Changes the averaging length of the numbers; the charts do not use it and are left
       // running.
       SetDisplayFilter();
       Redraw(&HkFilter, DFList[DFIVal]);
     }},
    {"DO YOU WANT TO STOP?", [] { return static_cast<const char* const*>(NoYesList); },
     [] { return std::int16_t{1}; }, &NoYesIVal, [] { return std::int16_t{0}; },
     [] {
       // The window opens at index 0, so Enter without moving the choice leaves Stop alone.
       if (NoYesIVal == 1) Stop = 1;
     }},
};

void OpenWindow(std::int16_t state) {
  const ChoiceWindow& w = kWindows[state];
  *w.index = w.current();
  const char* title = w.title;
  std::int16_t x = 100;
  if (state == 5) {
    // The table is constant, so the title that depends on the units is chosen here.
    title = English() ? "Velocity Scale (ft/s)" : "Velocity Scale (cm/s)";
    if (English()) x = 200;
  }
  // A window that cannot be opened (no room to save what it covers) leaves the screen
  // without a window, as if the key had not come.
  if (OpenMultiChoiceWindow(&HotKeyWindow, x, 390, title, w.list(), *w.index) == 0) CurrentState = state;
}

void KeyToWindow(std::int16_t key) {
  const std::int16_t state = CurrentState;
  const ChoiceWindow& w = kWindows[state];
  // A result of 1 means the choice is still open, 0 means it was accepted, and anything else
  // closes the window without applying.
  const int result = GetChoice(key, w.index, w.list(), w.last());
  if (result == 1) return;
  // Closing comes before apply: it puts back the screen the window covered, which would otherwise
  // overwrite what apply draws.
  CloseLastPopUpWindow();
  CurrentState = 0;
  // The English velocity-scale window covers the status item and the burst legend;
  // closing it puts back what they showed when it opened.
  if (state == 5 && English()) RedrawStatusAndBurstLegend();
  if (result == 0) w.apply();
}

// --- the keys with no window open (state 0)

struct IdleKey {
  std::int16_t key;
  bool (*when)();  // null: always
  void (*act)();
};

// Searched by key alone. A key whose condition fails is dropped, so a second entry for the same
// key would not be reached.
const IdleKey kIdleKeys[] = {
    {kCtrlQ, [] { return RecordingON != 0 && PauseRecording != 0; },
     [] {
       PauseRecording = 0;
       // Wraps below 1000, so 995 becomes 5 and the number stays within the five-character text.
       EventCounter = static_cast<std::int16_t>((EventCounter + 10) % 1000);
       FullPort();
       SetItemColor(0);
       // This legend is all blanks at the place of HkRecord, so drawing it wipes the burst offer.
       DrawItem(&HkStopRecord);
       char text[8];
       std::snprintf(text, sizeof text, "%5d", EventCounter);
       UpdateItemValue(&HkMP, text);
       Redraw(&HkStatus, RecordMsg);
       // Ends the selection that the burst pause put on the status item, once its new text is set.
       ReleaseItem();
       SamplesInRun = 0;
     }},
    {kKeyBlank, nullptr,
     [] {
       Pause = Pause ? 0 : 1;
       FullPort();
       SetItemColor(0);
       // Both legends have the same position and length, so drawing one replaces the other.
       DrawItem(Pause ? &HkResume : &HkPause);
     }},
    {kKeyF1, nullptr, [] { OpenWindow(1); }},
    {kF2, [] { return AnalogOption != 0; }, [] { OpenWindow(2); }},
    {kF3, nullptr, [] { OpenWindow(3); }},
    {kF4, nullptr, [] { OpenWindow(4); }},
    {kF5, nullptr, [] { OpenWindow(5); }},
    {kF6, nullptr, [] { OpenWindow(6); }},
    {kF7, [] { return RecordingON != 0 && PauseRecording == 0; }, [] { MarkDataPoint(); }},
    {kF9, nullptr,
     [] {
       ResetTrace(&VelTr);
       ResetTrace(&AmpCorTr);
     }},
    {kKeyCtrlF1, nullptr,
     [] {
       // The limit is tested before the step, so 0 goes to 255 and not to -1.
       DisplaySetup.IscrCol = DisplaySetup.IscrCol <= 0 ? std::int16_t{255}
                                                        : static_cast<std::int16_t>(DisplaySetup.IscrCol - 1);
       pc::setpalette(1, DisplaySetup.IscrCol);
     }},
    {kKeyCtrlF2, nullptr,
     [] {
       DisplaySetup.IscrCol = DisplaySetup.IscrCol >= 255 ? std::int16_t{0}
                                                          : static_cast<std::int16_t>(DisplaySetup.IscrCol + 1);
       pc::setpalette(1, DisplaySetup.IscrCol);
     }},
    {kKeyAltF10, nullptr, [] { OpenWindow(7); }},
};

}  // namespace

void ExecuteHotKey() {
  FullPort();
  char c = 0;
  const std::int16_t key = GetKey(&c);
  // An open window takes the key whatever it is, so the idle keys have no effect until it closes.
  if (CurrentState >= 1 && CurrentState <= 7) {
    KeyToWindow(key);
    return;
  }
  for (const IdleKey& k : kIdleKeys) {
    if (k.key != key) continue;
    if (k.when == nullptr || k.when()) k.act();
    return;
  }
}
