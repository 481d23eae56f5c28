// JEXPROC.SYS, JEXFILE.DEF and JEXSROUT.DEF: what they set and the exact error texts.
#include "probe/run_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/errors/jex_err_msg.h"
#include "platform/machine.h"
#include "probe/options.h"
#include "probe/setup_records.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The loaders take no path and report through globals, so each test starts with cleared flags, an
// empty error text and default processing parameters. dir_ is declared last and therefore
// destroyed first, while machine_ still exists.
class RunDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearJexFlags();
    ClearJexErrMsg();
    SetDefaultJexProc();
  }
  std::string Errors() const { return JexErrMsg; }
  pc::MachineScope machine_;
  testsupport::ScratchDir dir_;
};

// Start of the 1002 error text. The tests compare the whole of JexErrMsg, so even the blank lines
// count.
const std::string kPre = "\n\n*** JEX Error (1002): INVALID ENTRY";

TEST_F(RunDefinitions, ProcessingParametersTakeRemarksBehindTheNumbers) {
  JexProc.BoundaryNping = 7;
  // Without the option the call succeeds although no file has been written, and it puts the
  // default 40 over the 7 set above.
  ASSERT_EQ(LoadJexProcPar(), 0);  // no option p: the defaults
  EXPECT_EQ(JexProc.BoundaryNping, 40);
  UseUserProcPar = 1;
  // Nine numbers, one to a line, are taken in field order: the seventh line's 20 becomes
  // LagXmtBlank and the ninth's 60 CorrTreshold. A leading blank, words behind a number and a
  // tenth line do no harm.
  dir_.Write("JEXPROC.SYS",
             "30 pings\r\n200 samples\r\n 11\r\n12\r\n6\r\n2\r\n20\r\n16\r\n60 correlation\r\nextra\r\n");
  ASSERT_EQ(LoadJexProcPar(), 0) << Errors();
  EXPECT_EQ(JexProc.BoundaryNping, 30);
  EXPECT_EQ(JexProc.BoundaryNsamp, 200);
  EXPECT_EQ(JexProc.LagPeakTreshold, 11);
  EXPECT_EQ(JexProc.LagXmtBlank, 20);
  EXPECT_EQ(JexProc.CorrTreshold, 60);
}

TEST_F(RunDefinitions, ProcessingParameterErrors) {
  UseUserProcPar = 1;
  const std::string pars = "\nFile: JEXPROC.SYS\nCheck that file exists and the number of pars in it";
  struct Case {
    const char* what;
    std::string text;  // empty: no file
    std::string errors;
    std::int16_t nsamp_after;
  };
  // Values are stored as they are read, which nsamp_after makes visible. The eight-line file fails
  // only at its missing ninth value, so the 150 of line two stays. With no file the default 200
  // stays, and 201, one above the limit, also ends at 200.
  const std::vector<Case> cases = {
      {"eight lines", "41\n150\n1\n2\n3\n4\n5\n6\n", kPre + pars, 150},
      {"a word in place of a number", "41\n150\nten\n2\n3\n4\n5\n6\n7\n", kPre + pars, 150},
      {"no file", "", kPre + pars, 200},
      {"boundary samples above the profile buffers", "41\n201\n1\n2\n3\n4\n5\n6\n7\n",
       kPre + "\nFile: JEXPROC.SYS\nBoundary samples are limited to 200", 200},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    SetDefaultJexProc();
    // The file of the case before must go, or the "no file" case would read it.
    fs::remove(dir_.path() / "JEXPROC.SYS");
    if (!c.text.empty()) dir_.Write("JEXPROC.SYS", c.text);
    EXPECT_EQ(LoadJexProcPar(), 1) << c.what;
    EXPECT_EQ(Errors(), c.errors) << c.what;
    EXPECT_EQ(JexProc.BoundaryNsamp, c.nsamp_after) << c.what;  // values read before stay
  }
}

TEST_F(RunDefinitions, RecordingDefinitionsThatLoad) {
  fs::create_directory(dir_.path() / "DATA");
  fs::create_directory(dir_.path() / std::string(26, 'P'));
  const std::string longest = std::string(26, 'P') + "\\ZZ";  // 29: the names still fit
  struct Case {
    std::string line;
    std::string prefix;
    std::int16_t partition;
    std::int32_t size;
  };
  // SIZE counts kbytes and is stored in bytes, so 100 gives 102400. 5000000 is cut to 2097151,
  // because 2097151 * 1024 = 2147482624 is the last whole kbyte that a signed 32-bit number holds.
  // Lower case is accepted and the prefix stored in capitals.
  const std::vector<Case> cases = {
      {"data\\ab hourly 5\r\n", "DATA\\AB", 0, -1},
      {"D SIZE 100\r\n", "D", 1, 102400},
      {"R Size 2048 more words\n", "R", 1, 2048 * 1024},
      {"R SIZE 5000000\n", "R", 1, 2097151 * 1024},  // beyond 32 bits of bytes
      {"DATA\\ HOURLY\n", "DATA\\", 0, -1},
      {longest + " HOURLY\n", longest, 0, -1},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    // A size left by the case before would otherwise reach the HOURLY cases, which expect -1.
    MaxDataFileSize = -1;
    dir_.Write("JEXFILE.DEF", c.line);
    ASSERT_EQ(LoadDataRecordingDef(), 0) << c.line << Errors();
    EXPECT_EQ(std::string(DataFilePrefix), c.prefix);
    EXPECT_EQ(DataFilePartition, c.partition);
    EXPECT_EQ(MaxDataFileSize, c.size);
  }
  // The test name is not left behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "DATA" / "AB000000.JEX"));
  EXPECT_FALSE(fs::exists(dir_.path() / "D000000.JEX"));
}

TEST_F(RunDefinitions, RecordingDefinitionErrors) {
  fs::create_directory(dir_.path() / "DATA");
  // This directory exists so that the 30-character prefix below is refused for its length and not
  // for a missing directory.
  fs::create_directory(dir_.path() / std::string(27, 'P'));
  const std::string invalid = "\nInvalid file prefix, or write protected media";
  struct Case {
    std::string text;  // "-": no file
    std::string errors;
  };
  const std::string thirty = std::string(27, 'P') + "\\ZZ";
  // The line is quoted without its line ending, and a blank line follows it. ABC is refused
  // because three characters and six digits make nine, one more than a DOS file name holds, while
  // AB makes eight. The prefix of 30 grows to 40 characters with "######.JEX"; the 29 accepted in
  // the test above grows to 39.
  const std::vector<Case> cases = {
      {"-", "\n\n*** JEX Error (1000): CANNOT OPEN FILE\nFile: JEXFILE.DEF"
            "\nThis file is required for automatic data file creation"},
      {"", "\n\n*** JEX Error (1001): EMPTY FILE\nFile: JEXFILE.DEF"},
      {"DATA\\ABC HOURLY\r\n", kPre + "\nLine: DATA\\ABC HOURLY\n" + invalid},
      {"NODIR\\AB HOURLY\r\n", kPre + "\nLine: NODIR\\AB HOURLY\n" + invalid},
      {"D SIZE 99\r\n", kPre + "\nLine: D SIZE 99\n\nWrong Data file size. Must be 100 or more (kbytes) "},
      {"D SIZE\r\n", kPre + "\nLine: D SIZE\n\nWrong Data file size. Must be 100 or more (kbytes) "},
      {"D WEEKLY\r\n", kPre + "\nLine: D WEEKLY\n\nFile partitioning is either HOURLY or SIZE"},
      {"D\r\n", kPre + "\nLine: D\n\nFile partitioning is either HOURLY or SIZE"},
      {std::string(31, 'Q') + " HOURLY\n",
       kPre + "\nLine: " + std::string(31, 'Q') + " HOURLY\n\nFile prefix is limited to 30 characters"},
      // 30 characters pass the length limit, but "######.JEX" behind them does not fit.
      {thirty + " HOURLY\n", kPre + "\nLine: " + thirty + " HOURLY\n" + invalid},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    fs::remove(dir_.path() / "JEXFILE.DEF");
    // An empty text still creates a file, which keeps error 1001 (empty) apart from error 1000
    // (cannot open).
    if (c.text != "-") dir_.Write("JEXFILE.DEF", c.text);
    EXPECT_EQ(LoadDataRecordingDef(), 1) << c.text;
    EXPECT_EQ(Errors(), c.errors) << c.text;
  }
}

}  // namespace
