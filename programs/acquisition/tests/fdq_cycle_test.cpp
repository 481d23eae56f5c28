// FDQ's operating cycles through the setup menu: EXIT before any run, the "Press
// ENTER" wait, option g for the first cycle only, and a failure at the start of a later
// cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drivers/errors/jex_err_msg.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "programs/acquisition/hot_keys.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/tests/fdq_fixture.h"

namespace {

using fdq_testing::FdqTest;
namespace fs = std::filesystem;

const std::string kStop = "<A-F10> <Right> <Enter> ";
// In the setup menu START is selected; End selects EXIT. The probe adjustment display
// reads every key that is waiting after each pass, so F10 is followed by a pause.
const std::string kMenuStart = "<Enter> ", kMenuExit = "<End> <Enter> ";

class FdqCycle : public FdqTest {};

TEST_F(FdqCycle, ExitFromTheMenuBeforeAnyRunEndsWithZeroAndRecordsNothing) {
  Write("JEXFILE.DEF", "X HOURLY\r\n");
  fs::remove(dir().path() / "DISPLAY.SET");
  EXPECT_EQ(Run("-f", kMenuExit), 0);
  EXPECT_TRUE(JexFiles().empty());
  EXPECT_TRUE(Exists("DISPLAY.SET")) << "the display setup is saved after every menu";
  EXPECT_FALSE(Exists("JEXUSER.SET")) << "the user setup only after a run";
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(pc::ConsoleCellAt(col, row).ch, ' ') << "the text screen is cleared";
}

// The run waits for Enter: the keys typed before it are dropped, so the mark of F7
// reaches no record. With option g only the first cycle skips the menu and the wait.
TEST_F(FdqCycle, OptionGSkipsTheMenuAndTheWaitOfTheFirstCycleOnly) {
  Write("JEXFILE.DEF", "G HOURLY\r\n");
  // The first run lasts a minute, so that the second file's name (by the minute) is free.
  const std::string first = fdq_testing::WaitMs(61000) + kStop;
  const std::string second = kMenuStart + "<wait 50> <F10> <wait 5> <F7> <Enter> " + fdq_testing::WaitMs(1000) + kStop;
  EXPECT_EQ(Run("-gf", first + second + kMenuExit), 0) << JexErrMsg;
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& name : files) {
    const auto rec = Read(name);
    EXPECT_GT(rec->samples.size(), 5u) << name;
    for (const auto& s : rec->samples) EXPECT_EQ(s.event_counter, 0) << name;
  }
}

TEST_F(FdqCycle, AFailureAtTheStartOfTheNextCycleTakesTheErrorExit) {
  Write("JEXFILE.DEF", "N HOURLY\r\n");
  // The probe definitions go while the stop question stands at "YES".
  const fs::path def = dir().path() / "JEXPROBE.DEF";
  const auto remove_at_yes = [def] {
    if (CurrentState == 7 && NoYesIVal == 1) fs::remove(def);
  };
  EXPECT_EQ(Run("-gf", fdq_testing::WaitMs(1000) + kStop + "<Enter>", remove_at_yes), 1);
  EXPECT_EQ(JexFiles().size(), 1u) << "the first run was recorded";
  const std::string text = JexErrMsg;
  EXPECT_NE(text.find("CANNOT OPEN FILE"), std::string::npos) << text;
  EXPECT_NE(text.find("Initializing System"), std::string::npos) << text;
}

}  // namespace
