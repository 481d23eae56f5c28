// FDQ's error exit: every failing step ends the program with status 1 after showing the
// whole error text, and leaves nothing open behind it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "drivers/card/analog_board.h"
#include "drivers/errors/jex_err_msg.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "programs/acquisition/tests/fdq_fixture.h"
#include "util/files.h"

namespace {

using fdq_testing::FdqTest;
namespace fs = std::filesystem;

class FdqErrorExit : public FdqTest {};

TEST_F(FdqErrorExit, EachFailingStepShowsItsTextAndEndsWithOne) {
  struct Case {
    const char* name;
    const char* options;
    std::string probe_def;  // JEXPROBE.DEF, empty: none
    const char* extra_file;
    const char* extra_text;
    const char* expected;
  } cases[] = {
      {"no serial output definition", "-go", "PROBE 0 LAB0471.CNF\r\n", nullptr, nullptr,
       "CANNOT OPEN FILE"},
      {"no probe definitions", "-g", "", nullptr, nullptr, "CANNOT OPEN FILE"},
      {"a bad recording-file definition", "-gf", "PROBE 0 LAB0471.CNF\r\n", "JEXFILE.DEF",
       "TOOLONG HOURLY\r\n", "INVALID ENTRY"},
      // Option g with no ready probe: the only defined slot has no card.
      {"no ready probe", "-g", "PROBE 5 LAB0471.CNF\r\n", nullptr, nullptr, "No ready probe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir().path() / "JEXPROBE.DEF");
    if (!c.probe_def.empty()) Write("JEXPROBE.DEF", c.probe_def);
    if (c.extra_file != nullptr) Write(c.extra_file, c.extra_text);
    EXPECT_EQ(Run(c.options, "<Enter>"), 1);
    EXPECT_NE(std::string(JexErrMsg).find(c.expected), std::string::npos) << JexErrMsg;
    EXPECT_EQ(AdControlBlock(), nullptr) << "the analog board is closed";
    if (c.extra_file != nullptr) fs::remove(dir().path() / c.extra_file);
  }
  // Initialisation failures say so after their own text.
  fs::remove(dir().path() / "JEXPROBE.DEF");
  EXPECT_EQ(Run("-g", "<Enter>"), 1);
  EXPECT_NE(std::string(JexErrMsg).find("\n\n*** JEX Error: Initializing System"), std::string::npos);
}

TEST_F(FdqErrorExit, AFailedProbeMeasurementEndsTheProgramInsteadOfStartingTheRun) {
  // The card's DSP keeps its RAM far longer than the host waits for it.
  UseMachine("card 0 probe=lab release=5000\n");
  Write("JEXFILE.DEF", "R HOURLY\r\n");
  EXPECT_EQ(Run("-gfu", "<Enter>"), 1);
  EXPECT_NE(std::string(JexErrMsg).find("Unable to gain access"), std::string::npos) << JexErrMsg;
  EXPECT_TRUE(JexFiles().empty()) << "no run was started";
}

TEST_F(FdqErrorExit, AnAutomaticFileThatCannotBeCreatedEndsTheProgram) {
  Write("JEXFILE.DEF", "D HOURLY\r\n");
  // The name the run's first file gets: a directory stands there.
  DateTimeType start{};
  start.year = 2026;
  start.month = 6;
  start.day = 15;
  start.hour = 12;
  char name[40];
  ASSERT_TRUE(MakeFileName("D", start, "JEX", name, sizeof name));
  fs::create_directory(dir().path() / name);
  EXPECT_EQ(Run("-gf", "<Enter>"), 1);
  EXPECT_NE(std::string(JexErrMsg).find("already exists"), std::string::npos) << JexErrMsg;
  EXPECT_TRUE(fs::is_directory(dir().path() / name)) << "nothing of it was touched";
}

// Graphics that cannot start end the program at once with status 1; the analog board
// and the serial port that were opened before are closed on the way out, so their
// interrupt vectors and the 8259's mask bits are as before.
TEST_F(FdqErrorExit, GraphicsThatCannotStartRestoreTheBoardAndThePort) {
  Write("JEXSROUT.DEF", "1 9600 ASCII\r\n");
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("PCSIM_VIDEO", "none", 1);
        pc::Machine& m = machine().machine();
        const std::uint8_t imr = m.pic().imr();
        const auto irq7 = m.vectors().Get(8 + 7).handler;
        const auto irq4 = m.vectors().Get(8 + 4).handler;
        // Registered first, so it runs after FDQ's own cleanups.
        pc::RegisterCleanup([&m, imr, irq7, irq4] {
          const bool restored = m.pic().imr() == imr && m.vectors().Get(8 + 7).handler == irq7 &&
                                m.vectors().Get(8 + 4).handler == irq4;
          std::fprintf(stderr, restored ? "vectors and masks restored\n" : "left changed\n");
        });
        Run("-go", "");
      },
      ::testing::ExitedWithCode(1), "vectors and masks restored");
}

}  // namespace
