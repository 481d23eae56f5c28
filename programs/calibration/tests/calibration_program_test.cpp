// TRIMOUT and TRIMIN run as a technician runs them: the built programs with a machine
// description of simulated cards or a simulated analog-input board, scripted keys and
// the headless console, whose screen the key script's shots write as text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each test gets a scratch directory of its own, which holds the machine description, the key
// script and the shots. The programs run there, so the names in the environment and in the shots
// are relative to it.
class CalibrationProgram : public ::testing::Test {
 protected:
  testsupport::ProgramRun Run(const char* exe, const std::string& machine, const std::string& keys) {
    // The virtual clock heads each description, so the program's waits run on simulated time.
    WriteFile(dir_ / "machine.txt", "clock virtual\n" + machine);
    WriteFile(dir_ / "keys.txt", keys);
    return testsupport::RunProgram(
        exe, {}, dir_.path().string(),
        {.env = {"PCSIM_MACHINE=machine.txt", "PCSIM_KEYS=keys.txt", "PCSIM_CONSOLE=headless"}, .stdin_text = ""});
  }
  // Rows 1 to 25 of a shot of the console, trailing blanks cut.
  std::vector<std::string> Screen(const std::string& shot) {
    std::istringstream in(ReadFile(dir_ / shot));
    std::vector<std::string> rows;
    std::string row;
    while (rows.size() < 25 && std::getline(in, row)) {
      // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased.
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    EXPECT_EQ(rows.size(), 25u) << shot;
    // The check above does not stop the test, so a short shot is filled up with empty rows to keep
    // the callers' indexes in range.
    rows.resize(25);
    return rows;
  }

  TempDir dir_;
};

// Each shot shows the screen as the keys before it left it: the first, taken before any key, must
// already show the low level. Card 7 is present and sound but listed as failed, because TRIMOUT
// does not test slot 7.
TEST_F(CalibrationProgram, TrimoutListsTheSlotsAndShowsEachLevel) {
  const auto r = Run(TRIMOUT_EXE, "card 0\ncard 3\ncard 7\n",
                     "<shot low.txt> <m> <shot mid.txt> <H> <shot high.txt> <Esc> <shot end.txt> <Enter>");
  EXPECT_EQ(r.status, 0) << r.errors;
  const std::vector<std::string> want = {
      "                          Program: TRIMOUT (ver 2.4)",
      "",
      "  This program permits to calibrate the analog output of Jex probes.",
      "  See file TRIMOUT.DOC for a description of the calibration procedure.",
      "",
      "      STATUS OF JEX PROBES",
      "--------------------------------",
      "Probe 0:  READY",
      "Probe 1:  FAIL or NOT PRESENT",
      "Probe 2:  FAIL or NOT PRESENT",
      "Probe 3:  READY",
      "Probe 4:  FAIL or NOT PRESENT",
      "Probe 5:  FAIL or NOT PRESENT",
      "Probe 6:  FAIL or NOT PRESENT",
      "Probe 7:  FAIL or NOT PRESENT",
      "--------------------------------",
      "",
      "Press any of the keys indicated below to set the analog",
      "output voltage level for all probes.",
      "",
      "   L - Low level    M - Mid level     H - High level    <Esc> - Exit",
      "",
      " Current Voltage Level:  LOW   (Maximum negative velocity)",
      "",
      "",
  };
  EXPECT_EQ(Screen("low.txt"), want);
  auto mid = want;
  // Index 22 is the level line. The rest of the screen is compared too, so a key that disturbed
  // another row would fail.
  mid[22] = " Current Voltage Level:  MID   (Zero velocity)";
  EXPECT_EQ(Screen("mid.txt"), mid);
  auto high = want;
  high[22] = " Current Voltage Level:  HIGH  (Maximum positive velocity)";
  EXPECT_EQ(Screen("high.txt"), high);
  auto end = high;
  // After Esc the prompt appears on the last row from column 50, with the last level still shown;
  // the script's Enter then ends the program.
  end[24] = std::string(49, ' ') + "<Press ENTER to proceed>";
  EXPECT_EQ(Screen("end.txt"), end);
}

TEST_F(CalibrationProgram, TrimoutWithoutCardsListsEverySlotAsFailed) {
  const auto r = Run(TRIMOUT_EXE, "card 0 fault=absent\n", "<shot s.txt> <Esc> <Enter>");
  EXPECT_EQ(r.status, 0) << r.errors;
  const auto screen = Screen("s.txt");
  // The slot list starts on the eighth row, so slot p is at index 7 + p.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(screen[7 + p], "Probe " + std::to_string(p) + ":  FAIL or NOT PRESENT");
}

// Pairs of codes that differ by one average to a half, which is cut: 4094 and 4095 give 4094, 0
// and 1 give 0. The constant -2.5 V gives 2048 - 2.5 x 409.6 = 1024. The x before the shot shows
// that a key other than Esc does not end the program.
TEST_F(CalibrationProgram, TriminShowsTheAveragedCounts) {
  const auto r = Run(TRIMIN_EXE,
                     "das08 ch0=codes:2047:2048 ch1=high ch2=low ch3=ground ch4=const:1.25 "
                     "ch5=codes:0:1 ch6=codes:4094:4095 ch7=const:-2.5\n",
                     "<x> <wait 1> <shot counts.txt> <Esc>");
  EXPECT_EQ(r.status, 0) << r.errors;
  const auto screen = Screen("counts.txt");
  EXPECT_EQ(screen[0], "                          Program: TRIMIN (ver 2.4)");
  EXPECT_EQ(screen[2], "  This program permits to calibrate and verify the operation of the");
  EXPECT_EQ(screen[6], "  of the CIO-DAS08 User's Manual.");
  EXPECT_EQ(screen[9], "Channel #       A/D Count");
  EXPECT_EQ(screen[10], "----------------------------");
  // Counts are right-aligned in four columns, hence the blanks before the 0.
  const char* counts[8] = {"2047", "4095", "   0", "2048", "2560", "   0", "4094", "1024"};
  for (int c = 0; c < 8; ++c)
    EXPECT_EQ(screen[11 + c], "    " + std::to_string(c) + "              " + counts[c]) << "channel " << c;
  EXPECT_EQ(screen[19], "----------------------------");
  EXPECT_EQ(screen[23], std::string(32, ' ') + "<Press ESC to exit>");
}

// The shot comes before any key or wait, so a first set of counts has to be on the screen by then.
TEST_F(CalibrationProgram, TriminWithoutABoardReads4095) {
  const auto r = Run(TRIMIN_EXE, "card 0\n", "<shot none.txt> <Esc>");
  EXPECT_EQ(r.status, 0) << r.errors;
  const auto screen = Screen("none.txt");
  for (int c = 0; c < 8; ++c) EXPECT_EQ(screen[11 + c], "    " + std::to_string(c) + "              4095");
}

}  // namespace
