// Enter on the setup menu's items: the choice and value dialogs, typed as a user types
// them, and what they leave in the setups.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/speaker.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/sound_speed.h"
#include "probe/value_lists.h"
#include "probe/tests/setup_menu_rig.h"

namespace {

using namespace setup_menu_testing;
namespace fs = std::filesystem;

using SetupMenuDialogs = SetupMenuTest;

std::string Name(const ItemType& item) { return item.Name; }
Keys Text(const char* t) { return Typist::Text(t); }

// Units to English and back: labels and values at each step, as the screen has them.
TEST_F(SetupMenuDialogs, UnitsToEnglishAndBack) {
  UserSetup.Temp = 20.0f;
  const Keys keys = Join({ToItem(1), {kEnter, kRight, kEnter}, {kEnter, kLeft, kEnter}, kExitMenu});
  const std::size_t english = 4, metric = 7;  // the keys typed after each switch
  Typist typist(keys, [&](std::size_t i) {
    if (i == english) {
      EXPECT_EQ(UserSetup.UN, 1);
      EXPECT_STREQ(MenuItUN.Value, "        English");
      EXPECT_EQ(Name(MenuItTemp), "Water Temperature (\xF8" "F)  ");
      EXPECT_EQ(Name(MenuItCw), "Speed of Sound  (ft/s)  ");
      EXPECT_EQ(Name(MenuItVR), "Velocity Range  (ft/s)  ");
      EXPECT_STREQ(MenuItTemp.Value, "           68.0");
      EXPECT_STREQ(MenuItCw.Value, "         4863.3");
      EXPECT_STREQ(MenuItVR.Value, "              8");
      DisplayRig::Shot("setup_menu_english.png");
    }
    if (i == metric) {
      EXPECT_EQ(UserSetup.UN, 0);
      EXPECT_EQ(Name(MenuItTemp), "Water Temperature (\xF8" "C)  ");
      EXPECT_EQ(Name(MenuItCw), "Speed of Sound   (m/s)  ");
      EXPECT_EQ(Name(MenuItVR), "Velocity Range  (cm/s)  ");
      EXPECT_STREQ(MenuItTemp.Value, "           20.0");
      EXPECT_STREQ(MenuItVR.Value, "            250");
    }
    if (i == english + 2) DisplayRig::Shot("setup_menu_units_choice.png");  // Left typed
  });
  EXPECT_EQ(RunSetupMenu(), kMenuExit);
  EXPECT_TRUE(typist.done());
  EXPECT_EQ(UserSetup.Temp, 20.0f);  // the setup stays metric
}

// A value dialog, typed after Enter on its item; EscMsg shows while it is open.
struct Entry {
  const char* name;
  int item;
  Keys typed;
  int tones;  // refusals
};

class ValueDialogs : public SetupMenuTest {
 protected:
  void Run(const Entry& e) {
    pc::ClearSpeakerLog();
    const Keys keys = Join({ToItem(e.item), {kEnter}, e.typed, kExitMenu});
    const std::size_t in_dialog = ToItem(e.item).size() + 1;
    Typist typist(keys, [&](std::size_t i) {
      if (i == in_dialog && !e.typed.empty()) {
        EXPECT_EQ(LastMsg, &EscMsg) << e.name;
        EXPECT_EQ(PopUpWindowSaveStackPtr, 1) << e.name;
      }
    });
    EXPECT_EQ(RunSetupMenu(), kMenuExit) << e.name;
    EXPECT_TRUE(typist.done()) << e.name;
    EXPECT_EQ(pc::SpeakerLog().size(), static_cast<std::size_t>(e.tones)) << e.name;
    EXPECT_EQ(PopUpWindowSaveStackPtr, 0);
  }
};

TEST_F(ValueDialogs, TemperatureInTheShownUnit) {
  UserSetup.UN = 1;
  // 20 °F lies below 28: refused and asked again; 122 °F is 50 °C.
  Run({"English", 2, Join({Text("20"), {kEnter}, Text("122"), {kEnter}}), 1});
  EXPECT_EQ(UserSetup.Temp, 50.0f);
  UserSetup.UN = 0;
  Run({"metric", 2, Join({Text("50.001"), {kEnter}, Text("-2"), {kEnter}}), 1});
  EXPECT_EQ(UserSetup.Temp, -2.0f);
  Run({"Esc", 2, {kEsc}, 0});
  EXPECT_EQ(UserSetup.Temp, -2.0f);
  EXPECT_EQ(UserSetup.Cw, static_cast<float>(GetSoundSpeed(0, -2, 0)));
}

TEST_F(ValueDialogs, SalinityAndSamplingRateLimits) {
  Run({"salinity", 3, Join({Text("61"), {kEnter}, Text("35"), {kEnter}}), 1});
  EXPECT_EQ(UserSetup.Sal, 35.0f);
  EXPECT_EQ(UserSetup.Cw, static_cast<float>(GetSoundSpeed(35, 20, 0)));
  Run({"rate", 5, Join({Text("0.05"), {kEnter}, Text("25.1"), {kEnter}, Text("25"), {kEnter}}), 2});
  EXPECT_EQ(UserSetup.SR, 25.0f);
  MaxSR = 100.0f;  // option h
  Run({"rate under option h", 5, Join({Text("100"), {kEnter}}), 0});
  EXPECT_EQ(UserSetup.SR, 100.0f);
  MaxSR = 25.0f;
}

TEST_F(ValueDialogs, SamplesPerBurstOnlyInBurstMode) {
  // Continuous: Enter does nothing, the next keys move in the menu.
  Run({"continuous", 10, {}, 0});
  EXPECT_EQ(DisplaySetup.SampPerRun, 1200);
  // Burst mode chosen on item 9, then 1 to 100000 accepted.
  const Keys keys = Join({ToItem(9), {kEnter, kRight, kEnter}, {kDown, kEnter}, Text("0"), {kEnter},
                          Text("100001"), {kEnter}, Text("100000"), {kEnter}, kExitMenu});
  pc::ClearSpeakerLog();
  Typist typist(keys);
  EXPECT_EQ(RunSetupMenu(), kMenuExit);
  EXPECT_EQ(DisplaySetup.RecordingMode, 1);
  EXPECT_EQ(DisplaySetup.SampPerRun, 100000);
  EXPECT_EQ(pc::SpeakerLog().size(), 2u);
}

TEST_F(ValueDialogs, Comments) {
  std::strcpy(UserSetup.FC1, "first");
  std::strcpy(UserSetup.FC2, "second");
  // Enter at once keeps the text, padded with blanks behind it.
  Run({"unchanged", 12, {kEnter}, 0});
  EXPECT_EQ(std::string(UserSetup.FC1).rfind("first ", 0), 0u) << UserSetup.FC1;
  EXPECT_EQ(std::string(UserSetup.FC1).find_first_not_of(' ', 5), std::string::npos);
  // Esc leaves it untouched; typing replaces the default.
  Run({"Esc", 13, Join({Text("xyz"), {kEsc}}), 0});
  EXPECT_STREQ(UserSetup.FC2, "second");
  Run({"new", 14, Join({Text("river bed"), {kEnter}}), 0});
  EXPECT_EQ(std::string(UserSetup.FC3).rfind("river bed ", 0), 0u);
  EXPECT_LE(std::strlen(UserSetup.FC3), 59u);
}

// Choices: a chosen index is stored, Esc keeps the field.
TEST_F(SetupMenuDialogs, Choices) {
  struct Case {
    const char* name;
    int item;
    Keys typed;
    const std::int16_t* field;
    int want;
  };
  const Case cases[] = {
      {"temperature mode", 4, {kRight, kEnter}, &UserSetup.Itm, 1},
      {"range wraps", 6, {kRight, kEnter}, &UserSetup.Ivr, 0},
      {"range back", 6, {kLeft, kEnter}, &UserSetup.Ivr, 3},
      {"sync, Esc", 7, {kRight, kEsc}, &UserSetup.Isy, 0},
      {"sync", 7, {kLeft, kEnter}, &UserSetup.Isy, 2},
      {"analog", 8, {kRight, kEnter}, &UserSetup.AdOn, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultUserSetup();
    Typist typist(Join({ToItem(c.item), {kEnter}, c.typed, kExitMenu}));
    EXPECT_EQ(RunSetupMenu(), kMenuExit);
    EXPECT_EQ(*c.field, c.want);
    EXPECT_TRUE(typist.done());
  }
}

TEST_F(SetupMenuDialogs, OptionCLeavesTheRangeAlone) {
  UseUserConf = 1;
  Typist typist(Join({ToItem(6), {kEnter}, {kDown}, kExitMenu}));
  EXPECT_EQ(RunSetupMenu(), kMenuExit);
  EXPECT_EQ(Numbers(typist.selected()).at(7), 6);  // Enter opened nothing
  EXPECT_EQ(Numbers(typist.selected()).at(8), 7);
  EXPECT_EQ(UserSetup.Ivr, 4);
}

// The recording file: the default, Esc, an empty name, an existing file. (A name with
// a drive, C:\DATA, would be the host's /DATA: the names here are relative.)
#define kLong35 "DATA\\ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"
#define kLong36 kLong35 "4"

TEST_F(SetupMenuDialogs, RecordingFile) {
  fs::create_directory("DATA");
  struct Case {
    const char* name;
    const char* old;
    Keys typed;
    int recording;
    const char *rf, *old_after;
  };
  const Case cases[] = {
      {"the default accepted", "DATA\\RUN1", {kEnter}, 1, "DATA\\RUN1.JEX", "DATA\\RUN1"},
      {"Esc", "DATA\\RUN1", {kEsc}, 0, "NOT RECORDING", "DATA\\RUN1"},
      {"an empty name", "DATA\\RUN1", {kDel, kEnter}, 0, "NOT RECORDING", ""},
      {"existing, not overwritten", "DATA\\RUN1", {kEnter, kEnter}, 0, "NOT RECORDING", "DATA\\RUN1"},
      {"existing, overwritten", "DATA\\RUN1", Join({{kEnter}, Text("y"), {kEnter}}), 1,
       "DATA\\RUN1.JEX", "DATA\\RUN1"},
      {"a new name", "", Join({Text("DATA\\R 2"), {kEnter}}), 1, "DATA\\R2.JEX", "DATA\\R2"},
      // RF holds 39 characters: a longer name is refused before anything is created.
      {"a name too long for RF", "", Join({Text(kLong36), {kEnter, kEsc}}), 0, "NOT RECORDING", ""},
      {"the longest name", "", Join({Text(kLong35), {kEnter}}), 1, kLong35 ".JEX", kLong35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(OldRecordingFile, c.old);
    std::strcpy(UserSetup.RF, "NOT RECORDING");
    RecordingON = 0;
    Typist typist(Join({ToItem(11), {kEnter}, c.typed, kExitMenu}));
    EXPECT_EQ(RunSetupMenu(), kMenuExit);
    EXPECT_TRUE(typist.done());
    EXPECT_EQ(RecordingON, c.recording);
    EXPECT_STREQ(UserSetup.RF, c.rf);
    EXPECT_STREQ(OldRecordingFile, c.old_after);
  }
  EXPECT_TRUE(fs::exists("DATA/RUN1.JEX"));
  EXPECT_TRUE(fs::exists("DATA/R2.JEX"));
  EXPECT_FALSE(fs::exists("DATA/ABCDEFGHIJKLMNOPQRSTUVWXYZ01234.JEX"));
}

}  // namespace
