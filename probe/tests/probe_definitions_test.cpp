// JEXPROBE.DEF, the configuration files and the USERCONF text files: what they load,
// the clock rule, and the exact error texts.
#include "probe/probe_definitions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/errors/jex_err_msg.h"
#include "platform/machine.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An absolute path from the build, so the fixtures are found whatever the current directory is.
// The tests only copy or read from it.
const fs::path kFixtures = fs::path(KEL_SOURCE_DIR) / "probe" / "fixtures";

// The loader takes no arguments and works on global tables, option flags and error text, so
// whatever one test leaves there is visible to the next. Each test puts its input files in dir_,
// runs the loader and reads the globals. The members are destroyed in reverse order, so the
// machine outlives the directory.
class ProbeDefinitions : public ::testing::Test {
 protected:
  // Undoes what an earlier test can leave: option c still set, collected error text, clocks
  // switched by an ocean probe, and a UserConfFile whose last letter was replaced by a slot digit.
  // JexConf is not reset here.
  void SetUp() override {
    ClearJexFlags();
    ClearJexErrMsg();
    JexErrNum = 0;
    std::strcpy(UserConfFile, "USERCONF.PRO");
    SetProbeClockFrequencies(0);
  }
  void CopyFixture(const std::string& from, const std::string& to) {
    fs::copy_file(kFixtures / from, dir_.path() / to, fs::copy_options::overwrite_existing);
  }
  std::string Errors() const { return JexErrMsg; }

  pc::MachineScope machine_;
  testsupport::ScratchDir dir_;
};

TEST_F(ProbeDefinitions, LowerCaseLineLoadsTheNamedRecord) {
  CopyFixture("lab/LAB0471.CNF", "p0.cnf");
  dir_.Write("JEXPROBE.DEF", "probe 0 p0.cnf\r\n");
  ASSERT_EQ(LoadJexProbeDefAndConf(), 0) << Errors();
  EXPECT_EQ(Errors(), "");
  const JexConfType want = fixtures::LabProbeConf();
  EXPECT_STREQ(JexConf[0].SerialNum, "L0471");
  // The whole file counts: 164 bytes of record and a 2-byte checksum.
  EXPECT_EQ(JexConf[0].FileNbytes, 166);
  EXPECT_EQ(JexConf[0].PulseLag[4][0], want.PulseLag[4][0]);
  EXPECT_FLOAT_EQ(JexConf[0].XformMat[4], want.XformMat[4]);
  // No line names slot 1. A byte count of 0 is how a slot without a definition is recognised.
  EXPECT_EQ(JexConf[1].FileNbytes, 0);
  EXPECT_EQ(RAM_FREQUENCY, 1250000.0);
  EXPECT_EQ(JexOcean, 0);
}

TEST_F(ProbeDefinitions, LastProbeLineDecidesTheClocks) {
  CopyFixture("lab/LAB0471.CNF", "LAB0471.CNF");
  CopyFixture("ocean/OCN1203.CNF", "OCN1203.CNF");
  // Blank lines, with or without spaces, are skipped, and so is text after the file name. The
  // ocean probe comes last, so all three clocks must be half the lab values.
  dir_.Write("JEXPROBE.DEF", "PROBE 0 LAB0471.CNF\r\n\r\n   \r\nPROBE 1 OCN1203.CNF remark\r\n");
  ASSERT_EQ(LoadJexProbeDefAndConf(), 0) << Errors();
  EXPECT_STREQ(JexConf[1].SerialNum, "O1203");
  EXPECT_EQ(LO_FREQUENCY, 20000000.0);
  EXPECT_EQ(XMT_FREQUENCY, 5000000.0);
  EXPECT_EQ(RAM_FREQUENCY, 625000.0);
  EXPECT_EQ(JexOcean, 1);
  // The same probes in reverse order. The clocks are not reset in between, so the lab line itself
  // has to bring back the higher ones and clear JexOcean.
  dir_.Write("JEXPROBE.DEF", "PROBE 1 OCN1203.CNF\nPROBE 0 LAB0471.CNF\n");
  ASSERT_EQ(LoadJexProbeDefAndConf(), 0);
  EXPECT_EQ(LO_FREQUENCY, 40000000.0);
  EXPECT_EQ(XMT_FREQUENCY, 10000000.0);
  EXPECT_EQ(RAM_FREQUENCY, 1250000.0);
  EXPECT_EQ(JexOcean, 0);
}

// A record file whose byte `at` is changed to `value`; at < 0 leaves it whole.
std::string Record(JexConfType conf, int at = -1, std::uint8_t value = 0) {
  // Builds the bytes of a configuration file in memory. The byte at `at` is changed after the
  // checksum has been stored, so the checksum no longer fits the contents. `at` may also point at
  // one of the two checksum bytes.
  std::vector<std::uint8_t> b(kJexConfFileBytes);
  EncodeJexConf(conf, b.data());
  unsigned sum = 0xA596;
  for (int i = 0; i < kJexConfBytes; ++i) sum += b[i];
  // Only the low 16 bits of the sum are kept, low byte first: a sum of 0x1A596 is stored as 96 A5.
  b[kJexConfBytes] = static_cast<std::uint8_t>(sum);
  b[kJexConfBytes + 1] = static_cast<std::uint8_t>(sum >> 8);
  if (at >= 0) b[at] = value;
  return std::string(b.begin(), b.end());
}

// A record with one impossible value. It is spoiled before Record computes the checksum, so the
// checksum is right and only a check of the values themselves can refuse the file.
JexConfType Unusable(int which) {
  JexConfType c = fixtures::LabProbeConf();
  if (which == 0) c.Nsamp = 0;
  if (which == 1) c.SampInterval = 0;
  if (which == 2) c.ProbeNbeams = 4;
  return c;
}

TEST_F(ProbeDefinitions, ErrorTexts) {
  const std::string good = Record(fixtures::LabProbeConf());
  struct Case {
    const char* what;
    std::string def;  // empty: no JEXPROBE.DEF
    std::string record;
    std::string errors;
    std::int16_t number;
  };
  const std::string pre = "\n\n*** JEX Error (";
  // The texts are compared whole, line ends included. A CR LF in the file appears as a single
  // newline in the message, and a last line without a line end gets none. Errors in a record file
  // also end with the name of the definition file. In "long line", 13 characters and 66 blanks
  // make exactly 79, so EXTRA begins the next read. "flipped byte" works only while the fixture
  // does not already hold 0x77 at offset 40.
  const std::vector<Case> cases = {
      {"slot 8", "PROBE 8 X.CNF\r\n", good,
       pre + "1002): INVALID ENTRY\nFile: JEXPROBE.DEF\nLine: PROBE 8 X.CNF\n", 1002},
      {"no slot number", "PROBE A X.CNF\n", good,
       pre + "1002): INVALID ENTRY\nFile: JEXPROBE.DEF\nLine: PROBE A X.CNF\n", 1002},
      {"not a PROBE line", "PROBES 0 X.CNF", good,
       pre + "1002): INVALID ENTRY\nFile: JEXPROBE.DEF\nLine: PROBES 0 X.CNF", 1002},
      {"slot named twice", "PROBE 3 X.CNF\r\nPROBE 3 X.CNF\r\n", good,
       pre + "1004): DUPLICATED PROBE DEFINITION\nFile: JEXPROBE.DEF\nLine: PROBE 3 X.CNF\n", 1004},
      {"blank lines only", "  \r\n\r\n \n", good, pre + "1001): EMPTY FILE\nFile: JEXPROBE.DEF", 1001},
      {"no definition file", "", good, pre + "1000): CANNOT OPEN FILE\nFile: JEXPROBE.DEF", 1000},
      {"missing record", "PROBE 0 NONE.CNF\r\n", good,
       pre + "1000): CANNOT OPEN FILE\nFile: NONE.CNF\nLine: PROBE 0 NONE.CNF\n\nin file: JEXPROBE.DEF",
       1000},
      {"flipped byte", "PROBE 0 X.CNF\r\n", Record(fixtures::LabProbeConf(), 40, 0x77),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      {"flipped checksum byte", "PROBE 0 X.CNF\r\n",
       Record(fixtures::LabProbeConf(), kJexConfBytes + 1, static_cast<std::uint8_t>(~good[kJexConfBytes + 1])),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      {"short record", "PROBE 0 X.CNF\r\n", good.substr(0, 165),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      {"no samples", "PROBE 0 X.CNF\r\n", Record(Unusable(0)),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      {"no sample interval", "PROBE 0 X.CNF\r\n", Record(Unusable(1)),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      {"four beams", "PROBE 0 X.CNF\r\n", Record(Unusable(2)),
       pre + "1003): CORRUPTED FILE\nFile: X.CNF\nLine: PROBE 0 X.CNF\n\nin file: JEXPROBE.DEF", 1003},
      // 79 characters a line: the rest of a longer one is read as a line of its own.
      {"long line", "PROBE 0 X.CNF" + std::string(66, ' ') + "EXTRA\r\n", good,
       pre + "1002): INVALID ENTRY\nFile: JEXPROBE.DEF\nLine: EXTRA\n", 1002},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    // The definition file of the previous case must go, or the case without one would read it.
    fs::remove(dir_.path() / "JEXPROBE.DEF");
    if (!c.def.empty()) dir_.Write("JEXPROBE.DEF", c.def);
    dir_.Write("X.CNF", c.record);
    EXPECT_EQ(LoadJexProbeDefAndConf(), 1) << c.what;
    EXPECT_EQ(Errors(), c.errors) << c.what;
    EXPECT_EQ(JexErrNum, c.number) << c.what;
  }
  // Slots loaded before the error stay loaded.
  dir_.Write("JEXPROBE.DEF", "PROBE 3 X.CNF\r\nPROBE 3 X.CNF\r\n");
  // The first line fills slot 3 and the second is refused as a duplicate, so the load fails with
  // the slot already filled.
  dir_.Write("X.CNF", good);
  LoadJexProbeDefAndConf();
  EXPECT_STREQ(JexConf[3].SerialNum, "L0471");
}

// With option c each PROBE line takes its values from a USERCONF text file whose last letter is
// the slot number. The file named on the line is not used: slot 0 names none, and IGNORED.CNF does
// not exist.
TEST_F(ProbeDefinitions, UserConfTextBuildsTheRecordForEveryRange) {
  UseUserConf = 1;
  CopyFixture("lab/USERCONF.PR0", "USERCONF.PR0");
  CopyFixture("ocean/USERCONF.PR0", "USERCONF.PR2");
  dir_.Write("JEXPROBE.DEF", "PROBE 0\r\nPROBE 2 IGNORED.CNF\r\n");
  ASSERT_EQ(LoadJexProbeDefAndConf(), 0) << Errors();
  // The loader writes the slot digit into this global, so it keeps the name used for the last
  // line.
  EXPECT_STREQ(UserConfFile, "USERCONF.PR2");
  const JexConfType lab = fixtures::LabProbeConf();
  const JexConfType& c = JexConf[0];
  EXPECT_EQ(c.FileType, 'c');
  EXPECT_EQ(c.FileVer, 0);
  // DateType holds year, day, month: this is 15 June 2026.
  EXPECT_EQ(c.FileDate, (DateType{2026, 15, 6}));  // the machine's today
  EXPECT_EQ(c.FileNbytes, 166);
  EXPECT_STREQ(c.SerialNum, "L0471");
  EXPECT_EQ(c.ProbeType, lab.ProbeType);
  EXPECT_EQ(c.NomPeakPos, lab.NomPeakPos);
  EXPECT_EQ(c.Nsamp, lab.Nsamp);
  EXPECT_EQ(c.SampInterval, lab.SampInterval);
  // The text holds a single set of lags, pulse counts and delays, and the loader repeats it for
  // every range. Hence each row r is compared with the same fixture row, not with row r.
  for (int r = 0; r < kJexConfRanges; ++r)
    for (int k = 0; k < kJexConfLags; ++k) {
      EXPECT_EQ(c.PulseLag[r][k], lab.PulseLag[fixtures::kUserConfRow][k]);
      EXPECT_EQ(c.Nxmt[r][k], lab.Nxmt[fixtures::kUserConfRow][k]);
      EXPECT_EQ(c.LagDelay[r][k], lab.LagDelay[fixtures::kUserConfRow][k]);
    }
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(c.XformMat[i], lab.XformMat[i]);
  EXPECT_FLOAT_EQ(c.XmtRecDist, lab.XmtRecDist);
  EXPECT_FLOAT_EQ(c.CalCw, lab.CalCw);
  EXPECT_EQ(JexConf[2].ProbeType, 45);
  EXPECT_EQ(JexConf[2].Nxmt[3][0], -1);
  EXPECT_EQ(JexOcean, 1);
}

TEST_F(ProbeDefinitions, UserConfFailuresGiveTwoErrors) {
  UseUserConf = 1;
  std::string lines;
  {
    // Binary mode keeps the CR LF pairs that the search for the sample count below depends on.
    std::ifstream in(kFixtures / "lab" / "USERCONF.PR0", std::ios::binary);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Cutting at the last 1480.0 drops the final value and leaves the others as they were.
  const std::string short_one = lines.substr(0, lines.rfind("1480.0"));  // 28 lines
  std::string no_samples = lines;
  // The match starts at the CR, so + 2 steps over CR LF to the 6 itself. That one digit becomes 0
  // and the number of values stays the same.
  no_samples.replace(no_samples.find("\r\n6 ") + 2, 1, "0");
  // The second error is the same whatever went wrong in the text file: the loader reports the file
  // named on the PROBE line as one it cannot open, although option c made it read USERCONF.PR2.
  const std::string two = "\n\n*** JEX Error (1000): CANNOT OPEN FILE\nFile: X.CNF\nLine: PROBE 2 X.CNF\n"
                          "\nin file: JEXPROBE.DEF";
  struct Case {
    const char* what;
    std::string file;  // empty: none
    std::string first;
  };
  const std::vector<Case> cases = {
      {"one value short", short_one, "Check that file exists and the number of pars in it"},
      {"no file", "", "Check that file exists and the number of pars in it"},
      {"no samples", no_samples, "Samples and sample interval must not be 0, beams at most 3"},
  };
  for (const Case& c : cases) {
    ClearJexErrMsg();
    fs::remove(dir_.path() / "USERCONF.PR2");
    if (!c.file.empty()) dir_.Write("USERCONF.PR2", c.file);
    dir_.Write("JEXPROBE.DEF", "PROBE 2 X.CNF\r\n");
    EXPECT_EQ(LoadJexProbeDefAndConf(), 1) << c.what;
    EXPECT_EQ(Errors(), "\n\n*** JEX Error (1002): INVALID ENTRY\nFile: USERCONF.PR2\n" + c.first + two)
        << c.what;
    // A failed text file must leave the slot undefined, not half filled.
    EXPECT_EQ(JexConf[2].FileNbytes, 0) << c.what;
  }
}

}  // namespace
