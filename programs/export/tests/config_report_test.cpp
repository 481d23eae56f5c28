// READHDR's report: the distance formula, the version thresholds, units, and the program
// run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "programs/export/jexread/config_report.h"
#include "programs/export/tests/jex_fixture.h"
#include "programs/export/tests/temp_dir.h"
#include "test_support/program_run.h"

namespace {

using fixture::Header;

// Checks the header report at three levels: the distance text of a single slot, the whole report
// built from a header held in memory, and the program run on files in a temporary directory. The
// first two call the library directly, with Report writing the header to a file and reading it
// back. The program tests compare exit status, console text and the report file, and they put an
// earlier report in place to see that a refused run leaves it alone. This prompt closes the help
// screen and the error messages.
const std::string kPrompt = "\n\n" + std::string(47, ' ') + "<Press ENTER to proceed>";

// Puts a carriage return before each line feed, so expected reports can be written with plain "\n"
// and still match the CR LF bytes of the file. It must not be given text that already holds CR LF,
// which would get a second carriage return.
std::string Dos(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Sets just the fields that the distance cases vary; the others keep whatever JexCtlType gives
// them by default.
JexCtlType Ctl(std::int16_t peak, std::int16_t interval, float fact1, float fact2, float boundary) {
  JexCtlType c;
  c.PeakPos = peak;
  c.SampInterval = interval;
  c.RangeFact1 = fact1;
  c.RangeFact2 = fact2;
  c.BoundaryRange = boundary;
  return c;
}

TEST(BoundaryDistances, DistanceClassesAndUndefinedCases) {
  struct Case {
    JexCtlType ctl;
    std::int8_t type;
    bool metric;
    std::string text;
  };
  // The expected texts pin both columns. With the same slot data, types 10, 90 and 50 give 10.40,
  // 15.40 and 8.90 cm beside a boundary at 20.00 cm, and inches are the centimetres over 2.54:
  // 20.00 becomes 7.87. A boundary range of zero or less drops the second column altogether, while
  // a zero among the other factors keeps the first column and prints "Not Computed" in the second.
  const Case cases[] = {
      {Ctl(40, 4, 0.01f, 0, 0.2f), 10, true, "         20.00 cm             10.40 cm  "},
      {Ctl(40, 4, 0.01f, 0, 0.2f), 90, true, "         20.00 cm             15.40 cm  "},
      {Ctl(40, 4, 0.01f, 0, 0.2f), 50, true, "         20.00 cm              8.90 cm  "},
      {Ctl(40, 4, 0.01f, 0, 0.2f), 10, false, "          7.87 in              4.09 in  "},
      {Ctl(40, 4, 0.01f, 0.02f, 0.2f), 39, true, "         20.00 cm             10.20 cm  "},
      {Ctl(40, 4, 0.01f, 0, 0.0f), 10, true, "     Not Detected "},
      {Ctl(40, 4, 0.01f, 0, -1.0f), 10, true, "     Not Detected "},
      {Ctl(40, 0, 0.01f, 0, 0.2f), 10, true, "         20.00 cm      Not Computed     "},
      {Ctl(40, 4, 0.0f, 0, 0.2f), 50, true, "         20.00 cm      Not Computed     "},
      {Ctl(0, 4, 0.01f, 0.02f, 0.2f), 90, true, "         20.00 cm      Not Computed     "},
      {Ctl(0, 4, 0.01f, 0.0f, 0.2f), 10, false, "          7.87 in      Not Computed     "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(jexport::BoundaryDistances(c.ctl, c.type, c.metric), c.text) << int{c.type};
}

// The report of a header built from `h`, for a file of `bytes` bytes.
std::string Report(const Header& h, std::int64_t bytes) {
  // The calls must keep this order: the header is read before the probes are collected, and both
  // come before the report is made. The size shown is the `bytes` argument and not the size of the
  // file written here, so a test can claim records without storing them. EXPECT is used because
  // ASSERT cannot return from a function that has a result.
  fixture::TempDir dir;
  fixture::WriteFile(dir / "T.JEX", fixture::HeaderBytes(h));
  jexport::JexReader r;
  EXPECT_TRUE(r.FpJex.Open(dir / "T.JEX"));
  EXPECT_EQ(r.ReadJexConf(), jexport::kReadOk);
  r.GetProbesInFile();
  return jexport::ShowJexUserSetup(r, {"T.JEX", bytes});
}

TEST(ShowJexUserSetup, VersionThresholdsOfTheAnalogAndCoordinateLines) {
  struct Case {
    const char* version;
    std::int16_t icomp;
    const char* ad;
    const char* coords;
  };
  // The pairs sit on either side of each threshold: the analog line changes between 2.29 and 2.30,
  // the coordinate line between 2.38 and 2.39. Earth coordinates also need icomp 2, as the 2.39
  // row with icomp 1 shows. A version text without a number counts as older than both.
  const Case cases[] = {
      {"FDQ 2.29", 2, "NO", "PROBE (X, Y, Z)"},     {"FDQ 2.30", 2, "    PRESENT", "PROBE (X, Y, Z)"},
      {"FDQ 2.38", 2, "    PRESENT", "PROBE (X, Y, Z)"}, {"FDQ 2.39", 2, "    PRESENT", "EARTH (East, North, Up)"},
      {"FDQ 2.39", 1, "    PRESENT", "PROBE (X, Y, Z)"}, {"FDQ 2.40", 2, "    PRESENT", "EARTH (East, North, Up)"},
      {"FDQ", 2, "NO", "PROBE (X, Y, Z)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Header h;
    h.version = c.version;
    h.system_config = false;
    h.icomp = c.icomp;
    h.ad_on = 1;
    const std::string text = Report(h, 2000);
    // The line ends on both sides make the search match a complete line, so extra or missing
    // blanks before the value fail the test.
    EXPECT_NE(text.find(std::string("\r\nA/D Data ---------------- ") + c.ad + "\r\n"), std::string::npos);
    EXPECT_NE(text.find(std::string("\r\nVelocity Coordinates ---- ") + c.coords + "\r\n"), std::string::npos);
  }
}

TEST(ShowJexUserSetup, EnglishUnitsAndTextsBoundedToTheirFields) {
  Header h;
  h.units = 1;
  h.temp = 20.0f;
  h.cw = 1500.0f;
  h.ivr = 9;
  h.fc1 = std::string(60, 'c');  // fills its field: no terminator
  h.slots[0].serial = "ABCDEF";
  const std::string text = Report(h, 578);
  // 20 degrees C is 20 * 1.8 + 32 = 68 degrees F, and 1500 m/s * 3.28084 is 4921.26 ft/s. The
  // literal is split after \xF8 because a hex escape takes in all hex digits that follow, and F is
  // one.
  EXPECT_NE(text.find("\r\nTemperature -------------      68.00 \xF8" "F"), std::string::npos);
  EXPECT_NE(text.find("\r\nSpeed of Sound ----------    4921.26 ft/s"), std::string::npos);
  EXPECT_NE(text.find("\r\nVelocity Range ----------    UNKNOWN ft/s"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nFile Comments: " + std::string(60, 'c') + "\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n    Probe 0 - Serial Number: ABCDEF\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n    0          7.87 in              4.09 in  \r\n"), std::string::npos);
}

TEST(ShowJexUserSetup, VelocityRangeTextForEveryIndexOfTheLists) {
  struct Case { int units; int ivr; const char* text; };
  // Indexes 0 to 5 have a text of their own; -1 and 6 lie just outside the list and must give
  // UNKNOWN in either unit. The unit selects the list as well as the suffix.
  const Case cases[] = {{0, -1, "   UNKNOWN cm/s"}, {0, 0, "         3 cm/s"}, {0, 5, "      USER cm/s"},
                        {0, 6, "   UNKNOWN cm/s"}, {1, 4, "         8 ft/s"}, {1, 6, "   UNKNOWN ft/s"}};
  for (const Case& c : cases) {
    Header h;
    h.units = static_cast<std::int16_t>(c.units);
    h.ivr = static_cast<std::int16_t>(c.ivr);
    const std::string text = Report(h, 578);
    EXPECT_NE(text.find(std::string("\r\nVelocity Range ---------- ") + c.text + "\r\n"), std::string::npos)
        << c.units << " " << c.ivr;
  }
}

// Gives each test a fresh directory, which is also the working directory of the programs it runs.
class ReadHdrTest : public ::testing::Test {
 protected:
  fixture::TempDir dir_;
};

TEST_F(ReadHdrTest, WritesTheWholeReportOfATwoProbeFile) {
  Header h;
  h.status = {0, 3, 0, 2, 3, 3, 3, 3};
  h.ad_on = 1;
  h.slots[2].serial = "P7";
  h.slots[2].boundary = -1.0f;
  auto bytes = fixture::HeaderBytes(h);
  // A record here takes 54 bytes: 18 for each of the two slots, 2 for the event counter and 16 for
  // the eight analog words. The 17 bytes left over count in the file size but not in the number of
  // samples.
  bytes.resize(bytes.size() + 1000 * 54 + 17);  // 1000 records and part of another
  fixture::WriteFile(dir_ / "TEST1.JEX", bytes);
  const auto r = testsupport::RunProgram(READHDR_EXE, {"test1", "rep"}, dir_.path());
  EXPECT_EQ(r.status, 0);
  // The file on disk is TEST1.JEX, yet the messages show the name as typed with the extension
  // added.
  EXPECT_EQ(r.console,
            "\n\n Extracting data from JEX file ------> test1.JEX\n Writing Conf/Setup  data to file ---> rep.CTL\n"
            "\n\n\n<DONE>");
  // The sample lines agree with each other: 1000 samples at 25 Hz are 0.040 s apart and last
  // 40.000 s. Slot 2 has a negative boundary range and so gets the short "Not Detected" row. The
  // report ends without a line end after the last rule.
  const std::string expected = Dos(
      "Data File ---------------  test1.JEX"
      "\nFile Size ---------------  54849 bytes"
      "\nStart Date/Time --------- 03/05/1997  14:07:09"
      "\n\nFile Comments: first comment"
      "\n                 "
      "\n                 third"
      "\n"
      "\nProbes in File:"
      "\n    Probe 0 - Serial Number:  L1234"
      "\n    Probe 2 - Serial Number:     P7"
      "\n"
      "\nSampling Rate -----------     25.000 Hz"
      "\nSampling Interval -------      0.040 s"
      "\n# of Samples in File ----       1000"
      "\nLength of Time Series ---     40.000 s"
      "\nTemperature -------------      20.00 \xF8" "C"
      "\nSalinity ----------------       0.00 ppt"
      "\nSpeed of Sound ----------    1481.00 m/s"
      "\nVelocity Range ----------        250 cm/s"
      "\nA/D Data ----------------     PRESENT"
      "\nCompass/Tilt Data ------- NO"
      "\nTemperature  Data ------- NO"
      "\nPressure     Data ------- NO"
      "\nVelocity Coordinates ---- PROBE (X, Y, Z)"
      "\n\n                    Distances to Boundary"
      "\nProbe #     from probe tip     from sampling volume"
      "\n---------------------------------------------------"
      "\n    0         20.00 cm             10.40 cm  "
      "\n    2     Not Detected "
      "\n---------------------------------------------------");
  EXPECT_EQ(fixture::ReadFile(dir_ / "rep.CTL"), expected);
}

TEST_F(ReadHdrTest, HelpArgumentsAndAnIncompleteHeader) {
  auto r = testsupport::RunProgram(READHDR_EXE, {}, dir_.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.console.substr(0, 55), "                          Program: READHDR    (Ver 4.0)");
  EXPECT_NE(r.console.find("\n\n\n  Example:  READHDR  test1  test1" + kPrompt), std::string::npos);
  r = testsupport::RunProgram(READHDR_EXE, {"a", "b", "c"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "\n\n*** INVALID number of parameters ***\n\n Type READHDR, then press ENTER, to get "
                       "information on how\n to use this program" + kPrompt);
  r = testsupport::RunProgram(READHDR_EXE, {"none"}, dir_.path());
  EXPECT_EQ(r.status, 1);
  // The 53 characters run just into the hint lines, which shows that a missing file is answered
  // with the hints and not merely the prompt.
  EXPECT_EQ(r.console.substr(0, 53), "\n\n*** ERROR: Cannot find data file: none.JEX ***\n\n Ty");

  // An empty file and copies cut short are errors; an earlier report stays.
  const auto whole = fixture::HeaderBytes(Header{});
  // The sizes go from nothing at all to a header that lacks only its last byte, the closest a cut
  // file can come to being complete.
  for (std::size_t size : {std::size_t{0}, std::size_t{23}, std::size_t{100}, whole.size() - 1}) {
    SCOPED_TRACE(size);
    fixture::WriteFile(dir_ / "cut.JEX", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)));
    fixture::WriteFile(dir_ / "cut.CTL", std::string("earlier"));
    r = testsupport::RunProgram(READHDR_EXE, {"cut"}, dir_.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n\n*** ERROR: Data file header is incomplete: cut.JEX ***" + kPrompt);
    EXPECT_EQ(fixture::ReadFile(dir_ / "cut.CTL"), "earlier");
  }
}

TEST_F(ReadHdrTest, SizesPastTwoGigabytesAndUnusableSamplingRates) {
  auto bytes = fixture::HeaderBytes(Header{});  // one slot, 20-byte records
  fixture::WriteFile(dir_ / "far.JEX", bytes);
  // The size is 5000000581 bytes, past what 32 bits hold. The 3 spare bytes do not make a sample,
  // and 250000000 samples at 25 Hz give 10000000 s, which is wider than its column and must be
  // printed in full. Extending the file this way writes no data.
  std::filesystem::resize_file(dir_ / "far.JEX", 578 + 20LL * 250000000 + 3);  // sparse
  auto r = testsupport::RunProgram(READHDR_EXE, {"far"}, dir_.path());
  EXPECT_EQ(r.status, 0);
  const std::string report = fixture::ReadFile(dir_ / "far.CTL");
  EXPECT_NE(report.find("\r\nFile Size ---------------  5000000581 bytes\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n# of Samples in File ----  250000000\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\nLength of Time Series --- 10000000.000 s\r\n"), std::string::npos);

  // A rate of zero would make the sampling interval a division by zero, and a negative one would
  // make the times run backwards. Both are refused before the earlier report is replaced.
  for (float sr : {0.0f, -25.0f}) {
    Header bad;
    bad.sr = sr;
    fixture::WriteFile(dir_ / "bad.JEX", fixture::HeaderBytes(bad));
    fixture::WriteFile(dir_ / "bad.CTL", std::string("earlier"));
    r = testsupport::RunProgram(READHDR_EXE, {"bad"}, dir_.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n\n*** ERROR: Data File has an invalid Sampling Rate: " + std::string(sr == 0 ? "0" : "-25") +
                             " Hz ***" + kPrompt);
    EXPECT_EQ(fixture::ReadFile(dir_ / "bad.CTL"), "earlier");
  }
}

}  // namespace
