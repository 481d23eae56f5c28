// The setup menu on the headless screen: its items and values, the key order through
// them, and START and EXIT, with a typist at the keyboard.
#include "probe/setup_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "probe/probe_list.h"
#include "probe/tests/setup_menu_rig.h"
#include "probe/value_lists.h"

namespace {

using namespace setup_menu_testing;
using SetupMenu = SetupMenuTest;

// Item 8 is passed over while AnalogOption is 0 and item 11 while AutoRecordingFile is set, in
// both directions: from 7 a step of +1 gives 9, and from 12 a step of -1 gives 10. The ends join,
// so 16 leads to 1 and 1 to 16.
TEST(NextMenuItem, WrapsAndPassesOverWhatCannotBeChosen) {
  struct Case {
    int analog, auto_file, from, step, to;
  };
  const Case cases[] = {
      {1, 0, 16, +1, 1}, {1, 0, 1, -1, 16},  {1, 0, 7, +1, 8},   {0, 0, 7, +1, 9},
      {0, 0, 9, -1, 7},  {1, 0, 10, +1, 11}, {1, 1, 10, +1, 12}, {1, 1, 12, -1, 10},
      {0, 1, 15, +1, 16}, {1, 0, 4, -1, 3},
  };
  for (const Case& c : cases) {
    ClearJexFlags();
    AnalogOption = static_cast<std::int16_t>(c.analog);
    AutoRecordingFile = static_cast<std::int16_t>(c.auto_file);
    EXPECT_EQ(NextMenuItem(c.from, c.step), c.to)
        << "a" << c.analog << " f" << c.auto_file << " from " << c.from << " step " << c.step;
  }
  // This test has no fixture, so it clears the flags it set itself.
  ClearJexFlags();
}

TEST_F(SetupMenu, ItemsShowTheRecordsAndTheProbes) {
  std::memcpy(JexConf[0].SerialNum, "ABCDEF", 6);  // all six bytes, no terminator
  // The literal has exactly six bytes: four characters, the written zero and the implied one. The
  // shorter number is shown right-aligned in six cells, as "  L471".
  std::memcpy(JexConf[3].SerialNum, "L471\0", 6);
  UserSetup.SR = 12.5f;
  std::strcpy(UserSetup.FC2, "second comment");
  InitMenuSystem();
  MakeSetupMenu();
  // Values are right-aligned in 15 characters, so the blanks are part of what is checked.
  EXPECT_STREQ(MenuItUN.Value, "         Metric");
  EXPECT_STREQ(MenuItTemp.Value, "           20.0");
  EXPECT_STREQ(MenuItCw.Value, "         1482.3");
  EXPECT_STREQ(MenuItSR.Value, "         12.500");
  EXPECT_STREQ(MenuItVR.Value, "            250");
  EXPECT_STREQ(MenuItAD.Value, "       DISABLED");
  EXPECT_STREQ(MenuItRM.Value, "      CONTINOUS");
  EXPECT_STREQ(MenuItSPR.Value, "           1200");
  // Comparing the pointers proves that the item shows the record's own buffer, not a copy that
  // could go stale.
  EXPECT_EQ(MenuItRF.Value, UserSetup.RF);  // the record's own strings
  EXPECT_EQ(MenuItFC2.Value, UserSetup.FC2);
  EXPECT_EQ(MenuItFC2.ValueLength, 59);
  EXPECT_EQ(MenuItTemp.NameLength, 25);

  EXPECT_STREQ(MenuItProbe[0].Name, "Probe 0:ABCDEF ");
  EXPECT_STREQ(MenuItProbe[3].Name, "Probe 3:  L471 ");
  EXPECT_EQ(MenuItProbe[0].Yo, 90);
  EXPECT_EQ(MenuItProbe[3].Yo, 110);
  EXPECT_STREQ(MenuItProbe[0].Value, "       Ready");  // 13 cells hold 12 characters
  EXPECT_STREQ(MenuItProbe[3].Value, "  ***FAIL***");
  // Only ready probes enter the list. The rig marks probe 3 as failed, so the list ends after "0"
  // and the highest index is 0.
  EXPECT_STREQ(ProbeList[0], "0");
  EXPECT_EQ(ProbeList[1], nullptr);
  EXPECT_EQ(MaxIprobe, 0);

  ShowSetupMenu();
  EXPECT_EQ(ProbeAvailable, 1);
  SetMenuDateAndTime();
  EXPECT_STREQ(MenuItDate.Value, " 6/15/2026");
  EXPECT_STREQ(MenuItTime.Value, "  12:00:00");
  // This test builds the menu without RunSetupMenu, so it must close what InitMenuSystem opened.
  FiniMenuSystem();
}

TEST_F(SetupMenu, OptionCShowsTheUserRangeAndEnglishTheOtherWords) {
  UseUserConf = 1;
  UserSetup.UN = 1;
  InitMenuSystem();
  MakeSetupMenu();
  EXPECT_STREQ(MenuItVR.Value, "           USER");
  EXPECT_STREQ(MenuItUN.Value, "        English");
  // 20 °C * 9 / 5 + 32 = 68.0; the record itself holds metric values.
  EXPECT_STREQ(MenuItTemp.Value, "           68.0");
  EXPECT_STREQ(MenuItCw.Value, "         4863.3");  // 1482.34 m/s
  // The string is split because F is a hex digit: unsplit, it would be read as part of the \xF8
  // escape.
  EXPECT_STREQ(MenuItTemp.Name, "Water Temperature (\xF8" "F)  ");
  EXPECT_STREQ(MenuItCw.Name, "Speed of Sound  (ft/s)  ");
  EXPECT_EQ(MinTemp, 28.0f);
  EXPECT_EQ(MaxTemp, 122.0f);
  FiniMenuSystem();
}

// The single 15 shows that the menu opens on START. The heap count of 0 shows that the menu's
// memory is given back on return.
TEST_F(SetupMenu, StartsOnStartAndEnterStarts) {
  Typist typist({kEnter}, [](std::size_t) { DisplayRig::Shot("setup_menu.png"); });
  EXPECT_EQ(RunSetupMenu(), kMenuStart);
  EXPECT_EQ(Numbers(typist.selected()), std::vector<int>{15});
  EXPECT_EQ(LastMsg, &StartMsg);
  EXPECT_EQ(MenuHeap.Count, 0);
}

// With no probe ready, Enter on START leaves the menu open. The typist notes the item highlighted
// at each key, so two Enters and Down give 15 three times, and the last Enter falls on 16, EXIT.
TEST_F(SetupMenu, StartWithoutAReadyProbeDoesNothing) {
  ProbeStatus[0] = kProbeFailed;
  Typist typist({kEnter, kEnter, kDown, kEnter});
  EXPECT_EQ(RunSetupMenu(), kMenuExit);
  EXPECT_EQ(Numbers(typist.selected()), (std::vector<int>{15, 15, 15, 16}));
  EXPECT_EQ(ProbeAvailable, 0);
}

TEST_F(SetupMenu, KeysMoveThroughTheItems) {
  struct Case {
    const char* name;
    int analog, auto_file;
    std::vector<std::uint16_t> keys;  // EXIT follows
    std::vector<int> seen;
  };
  // seen has one entry more than keys: the item at each key, then the one where the last key led.
  // Without analog, Down from 7 gives 9 and Up returns to 7.
  const Case cases[] = {
      {"wrap both ways", 1, 0, {kDown, kDown, kUp, kUp, kUp}, {15, 16, 1, 16, 15, 14}},
      {"home, end and the page keys", 1, 0, {kHome, kUp, kPgUp, kPgDn, kHome, kDown}, {15, 1, 16, 1, 16, 1, 2}},
      {"no analog item", 0, 0, {kHome, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kUp},
       {15, 1, 2, 3, 4, 5, 6, 7, 9, 7}},
      {"no file item under option f", 1, 1, {kPgUp, kUp, kUp, kUp, kUp, kUp, kUp, kDown},
       {15, 1, 16, 15, 14, 13, 12, 10, 12}},
      {"other keys change nothing", 1, 0, {pc::CharKeyWord('x'), Typist::Key(pc::NamedKey::kF1), kDown}, {15, 15, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalogOption = static_cast<std::int16_t>(c.analog);
    AutoRecordingFile = static_cast<std::int16_t>(c.auto_file);
    std::vector<std::uint16_t> keys = c.keys;
    keys.push_back(kEnd);
    keys.push_back(kEnter);
    Typist typist(keys);
    EXPECT_EQ(RunSetupMenu(), kMenuExit);
    std::vector<int> seen = Numbers(typist.selected());
    // Drops the entry noted for the closing Enter, which is not part of the case.
    seen.resize(c.seen.size());
    EXPECT_EQ(seen, c.seen);
    EXPECT_TRUE(typist.done());
  }
}

}  // namespace
