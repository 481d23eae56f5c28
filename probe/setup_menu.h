// The setup menu: between runs the acquisition program shows the user setup and the
// recording mode in one full-screen menu, where the user edits them, sees which probes
// answered their test, and starts a run or leaves the program.
//
// Items, in their key order (no. 1 to 16; value boxes of 16 cells unless given):
//    1 MenuItUN    "Units System            "   10,  30  "Metric" / "English"
//    2 MenuItTemp  "Water Temperature (°C)  "   10,  60  "%15.1f" in the shown unit
//    3 MenuItSal   "Water Salinity   (ppt)  "   10,  80  "%15.1f"
//      MenuItCw    "Speed of Sound   (m/s)  "   10, 100  "%15.1f" in the shown unit, derived
//    4 MenuItTM    "Temperature mode        "   10, 120  TMList
//    5 MenuItSR    "Sampling Rate     (Hz)  "   10, 150  "%15.3f"
//    6 MenuItVR    "Velocity Range  (cm/s)  "   10, 170  VRListM / VRListE, "USER" (option c)
//    7 MenuItSY    "External Synchronization"   10, 190  SYList
//    8 MenuItAD    "External Analog Data    "   10, 210  ADList; only with AnalogOption
//    9 MenuItRM    "Recording Mode          "   10, 240  RMList
//   10 MenuItSPR   "Samples per Burst       "   10, 260  "%15ld"
//   11 MenuItRF    "Record To File "            10, 290  RF itself (59 cells); passed over
//                                                         under option f
//   12-14 MenuItFC1..3 "File Comment n "        10, 310 / 327 / 344  FC1..FC3 (59 cells)
//   15 MenuItStart "START Data Acquisition "   210, 385  no value box
//   16 MenuItExit  "EXIT  Data Acquisition "   210, 410  no value box
//      MenuItDate  "Date " 420, 30 and MenuItTime "Time " 420, 50 (11 cells, "%10s")
//      MenuItProbe[p] "Probe %1d:%6.6s " with the slot and SerialNum, 380, 90 + 20 k for
//                  the k-th slot whose status is not 3 (13 cells, ProbeStatusList)
// ° is the code-page-437 character 0xF8. Messages, centred on x 320: SelMsg at y 460,
// and at y 440 Chg2Msg (items 1-14), StartMsg (15), ExitMsg (16), EscMsg (while a value
// dialog is open).
#pragma once

#include <cstdint>

#include "probe/probe_tables.h"
#include "ui/graphics/items.h"

extern ItemType MenuItUN, MenuItTemp, MenuItSal, MenuItCw, MenuItTM, MenuItSR, MenuItVR,
    MenuItSY, MenuItAD, MenuItRM, MenuItSPR, MenuItRF, MenuItFC1, MenuItFC2, MenuItFC3,
    MenuItStart, MenuItExit, MenuItDate, MenuItTime;
extern ItemType MenuItProbe[kProbeSlots];
extern MsgType SelMsg, Chg2Msg, StartMsg, ExitMsg, EscMsg;

// 1 when at least one slot's probe is ready (set by ShowSetupMenu).
extern std::int8_t ProbeAvailable;

// The results of RunSetupMenu.
constexpr int kMenuStart = 1;
constexpr int kMenuExit = 2;

// Recomputes UserSetup.Cw from the water (GetSoundSpeed of Sal, Temp, pressure 0), sets
// the temperature limits of the shown unit and writes every item value from the records.
// Nothing is drawn.
void SetSetupMenuValues();
// SetSetupMenuValues, then the unit words of UserSetup.UN into the temperature, sound
// speed and velocity range labels.
void SetSetupMenuUnits();
// Redraws the units, temperature, sound speed and velocity range items whole.
void UpdateSetupMenuUnits();
// Makes every item (in the menu system opened by the caller), the probe list
// (probe_list.h) and the messages, then SetSetupMenuUnits.
void MakeSetupMenu();
// Clears the screen, draws TankViewWindow and every existing item in the normal
// colours, sets ProbeAvailable and shows SelMsg.
void ShowSetupMenu();
// Reads the clock and redraws the date and time items.
void SetMenuDateAndTime();

// Item `n` (1 to 16) of the key order; null for any other number.
ItemType* MenuItemAt(int n);
// The item that follows item `n` (1 to 16) in the key order going `step` (+1 Down, -1
// Up), 16 and 1 wrapping round, passing over the analog item without AnalogOption and
// the file item under option f.
int NextMenuItem(int n, int step);

// The recording-file dialog of the "Record To File " item: the name of a new ".JEX"
// file, OldRecordingFile offered as its default. A name: RF the name with ".JEX",
// OldRecordingFile the name without it, RecordingON 1. Esc (or an existing file not to
// be overwritten): RecordingON 0, RF "NOT RECORDING", OldRecordingFile kept. An empty
// name: the same, and OldRecordingFile emptied. The item's value is redrawn.
void SetRecordingFile();

// Runs the menu: makes and shows it with START selected, then reads keys (Home/PgUp item
// 1, End/PgDn item 16, Down and Up through the key order, Enter the item's action) until
// START with a ready probe (kMenuStart) or EXIT (kMenuExit); the clock items are
// brought up to date before each key. Edits act on UserSetup and DisplaySetup at once.
// The menu system is opened and closed here.
int RunSetupMenu();
