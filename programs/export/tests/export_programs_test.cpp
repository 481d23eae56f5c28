// The six sample exporters run as a user runs them, on hand-built files: output bytes,
// console text and exit status. Expected tables are built here with printf and the
// formats the programs document, from the values the fixture stored.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "programs/export/tests/jex_fixture.h"
#include "programs/export/tests/temp_dir.h"
#include "test_support/printf_text.h"
#include "test_support/program_run.h"

namespace {

using fixture::Header;
using fixture::Record;
using testsupport::RunProgram;
using fixture::TempDir;
using testsupport::Printf;

// Runs the exporters as separate programs on files built record by record, and compares their
// output tables, console text and exit status. Small functions give the value of any sample, slot
// and beam; MakeFile stores those values and ExpectedTable prints them again, so the two must stay
// in step. Most tests write an input, run a program through the fixture class and compare the
// result with such a table or with literal text. Others put an earlier output in place first and
// check that a refused or failed run leaves it as it was.
const std::string kPrompt = "\n\n" + std::string(47, ' ') + "<Press ENTER to proceed>";

// Builds the tail of the errors that point the user to the help screen. Errors about the content
// of a data file end with kPrompt alone, so the choice between the two is part of what the tests
// check.
std::string Hints(const std::string& name) {
  return "\n\n Type " + name + ", then press ENTER, to get information on how\n to use this program" +
         kPrompt;
}


// The values stored for sample s of slot k.
float Vel(int s, int k, int i) { return (static_cast<float>(s) * 0.00137f - 0.5f) * static_cast<float>(i + 1) + static_cast<float>(k); }
// The factors differ for sample, slot and beam, so a value taken from the wrong place shows up.
// Sample 1 of slot 2 gives 13, 63 and 113 for its beams, and larger sums wrap at 256.
std::uint8_t Amp(int s, int k, int i) { return static_cast<std::uint8_t>((s * 7 + k * 3 + i * 50) % 256); }
std::uint8_t Cm(int s, int k, int i) { return static_cast<std::uint8_t>((s + i * 11 + k) % 101); }
// Sample 3 carries -1, which the tables must show as 65535. That is one character wider than its
// column, so the line grows instead of losing a digit.
std::int16_t Event(int s) { return static_cast<std::int16_t>(s == 3 ? -1 : s % 1000); }
std::int16_t Word(int s, int ch) { return static_cast<std::int16_t>((s * 13 + ch * 100) % 4096); }

// A file of `samples` records laid out as the header says (slot blocks, compass and
// sensor blocks when flagged, the event counter, the analog words when `analog`).
std::vector<std::uint8_t> MakeFile(const Header& h, int samples, bool comp, bool skip2, bool sensor,
                                   bool analog) {
  auto file = fixture::HeaderBytes(h);
  // Samples count from 1, as on the command line, so s can be passed unchanged to the value
  // functions here and in ExpectedTable.
  for (int s = 1; s <= samples; ++s) {
    Record rec;
    for (int k = 0; k < 8; ++k) {
      // Only a slot with status 0 has a block in the record. The others take no room at all, so
      // each slot left out moves the later blocks forward.
      if (h.status[k] != 0) continue;
      rec.Dat(Vel(s, k, 0), Vel(s, k, 1), Vel(s, k, 2), {Amp(s, k, 0), Amp(s, k, 1), Amp(s, k, 2)},
              {Cm(s, k, 0), Cm(s, k, 1), Cm(s, k, 2)});
      // Compass, skipped bytes and sensor belong to the slot and follow its data in this order,
      // before the next slot begins. The values must match those ExpectedTable works out for the
      // auxiliary columns.
      if (comp) rec.Comp(static_cast<std::int16_t>(s * 3 + k), static_cast<std::int16_t>(-s), 45);
      if (skip2) rec.Skip2();
      if (sensor) rec.Sensor(static_cast<std::int16_t>(2000 + s), static_cast<float>(s) * 10.0f);
    }
    // The event counter comes once per record after all slot blocks, and the analog words close
    // the record.
    rec.Event(Event(s));
    if (analog) {
      std::array<std::int16_t, 8> w{};
      for (int ch = 0; ch < 8; ++ch) w[ch] = Word(s, ch);
      rec.Analog(w);
    }
    fixture::Append(file, rec);
  }
  return file;
}

// The standard file: FDQ 4.4, slots 0 and 2, analog inputs, 25 Hz, 1000 samples.
Header Standard() {
  Header h;
  h.status = {0, 3, 0, 2, 3, 3, 3, 3};
  h.ad_on = 1;
  h.sr = 25.0f;
  return h;
}

enum class Kind { kSpd, kEcho, kQual, kSig, kAux, kAnlg };

// What a table should look like: the header must be the one the file was made with, since rate,
// units and noise levels are taken from it. The pressure scale and offset are the final factors,
// not the whole numbers stored in the header.
struct Expect {
  Kind kind;
  Header h;
  std::vector<int> groups;  // slots (or channels) in the line
  bool comp = false, sensor = false;
  float press_scale = 0, press_offset = 0;
};

// Builds the table for samples first to last, both included; a last below first gives an empty
// text, which is how a range past the end of the file is expressed.
std::string ExpectedTable(const Expect& e, long first, long last) {
  std::string out;
  const double step = 1.0 / static_cast<double>(e.h.sr);
  // A sample is stamped with the middle of its interval. At 25 Hz sample 7 gets 6 * 0.04 + 0.02 =
  // 0.260 s.
  double time = static_cast<double>(first - 1) * step + step / 2.0;
  // Velocities become cm/s or ft/s. The second factor is a float widened to double, so that its
  // float rounding is part of the expected product.
  const double scale = e.h.units == 0 ? 100.0 : static_cast<double>(3.28084f);
  for (long s = first; s <= last; ++s) {
    const int si = static_cast<int>(s);
    // The cast through 16 bits is needed: -1 turned directly into unsigned would print as
    // 4294967295 and not as 65535.
    out += Printf("\r\n%12.3lf%4u", time, static_cast<unsigned>(static_cast<std::uint16_t>(Event(si))));
    for (const int g : e.groups) {
      out += Printf("%2d", g);
      // The auxiliary and analog kinds have no values per beam; the condition skips the loop for
      // them and their columns are added below.
      for (int i = 0; i < 3 && e.kind != Kind::kAux && e.kind != Kind::kAnlg; ++i) {
        switch (e.kind) {
          case Kind::kSpd: out += Printf("%10.4f", static_cast<double>(Vel(si, g, i)) * scale); break;
          case Kind::kEcho: out += Printf("%4u", Amp(si, g, i)); break;
          case Kind::kQual: out += Printf("%4u", Cm(si, g, i)); break;
          case Kind::kSig: {
            const int a = Amp(si, g, i), n = e.h.slots[g].noise[i];
            // The cast truncates, so 70 above the noise gives 30.1 and prints 30. An amplitude
            // equal to the noise level gives 0.
            out += Printf("%4u", a > n ? static_cast<unsigned>((a - n) * 0.43) : 0u);
            break;
          }
          default: break;
        }
      }
      if (e.kind == Kind::kAux) {
        // For sample 2 of slot 0 the three columns are 0.6, -0.2 and 4.5.
        if (e.comp) out += Printf("%8.1f%8.1f%8.1f", (si * 3 + g) * 0.1, -si * 0.1, 45 * 0.1);
        if (e.sensor)
          out += Printf("%7.2f%9.3f", (2000 + si) * 0.01,
                   static_cast<double>(static_cast<float>(si) * 10.0f) * static_cast<double>(e.press_scale) +
                       static_cast<double>(e.press_offset));
      }
      if (e.kind == Kind::kAnlg) out += Printf("%6u", static_cast<unsigned>(static_cast<std::uint16_t>(Word(si, g))));
    }
    // The time is a running sum from the first sample extracted, not worked out anew for each
    // line.
    time += step;
  }
  return out;
}

// Ends right after "Extracting Sample:", so the caller adds the blank and the final counter value.
// The `line` and `groups` arguments bring their own leading line feed.
std::string Summary(const std::string& data, const std::string& line, const std::string& out,
                    const std::string& groups, long first, long last) {
  return "\n\n Extracting data from JEX file ------> " + data + line + out + groups +
         Printf("\n First Sample to extract ------------> %ld\n Last  Sample to extract ------------> %ld\n", first, last) +
         "\nExtracting Sample:";
}

const std::string kSpdLine = "\n Writing Velocity data to file ------> ";
const std::string kProbes = "\n Extracting data for JEX probe(s) ---> ";

class ExportTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) { fixture::WriteFile(dir_ / name, bytes); }
  // The default input is a single line end, which answers the ENTER prompt.
  testsupport::ProgramRun Run(const char* exe, std::vector<std::string> args, const std::string& in = "\n") {
    return RunProgram(exe, args, dir_.path(), {.env = {}, .stdin_text = in});
  }
  std::string Read(const std::string& name) { return fixture::ReadFile(dir_ / name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }
  TempDir dir_;
};

TEST_F(ExportTest, HelpScreenWithoutArgumentsAndRefusedArgumentCounts) {
  const auto help = Run(READSPD_EXE, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.console.substr(0, 56), "                          Program: READSPD     (Ver 4.0)");
  EXPECT_NE(help.console.find("\n\n  Example:  READSPD  test1  test1 all 100 300" + kPrompt), std::string::npos);
  const auto anlg = Run(READANLG_EXE, {});
  EXPECT_NE(anlg.console.find("\n       channel number\n\n  Example:  READANLG   test1  test1 all 100 300" + kPrompt),
            std::string::npos);
  const auto aux = Run(READAUX_EXE, {});
  EXPECT_NE(aux.console.find("\n  See JEX User Manual for a detail description of the ascii file format. \nUsage:\n READAUX <Data File>"),
            std::string::npos);
  // Four arguments give a first sample without a last one, and six are one more than the longest
  // form.
  for (const auto& args : std::vector<std::vector<std::string>>{{"a", "b", "c", "d"}, {"a", "b", "c", "1", "2", "3"}}) {
    const auto r = Run(READQUAL_EXE, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n\n*** INVALID number of parameters ***" + Hints("READQUAL"));
  }
}

TEST_F(ExportTest, RefusedSelectionsAndRanges) {
  // The file is valid and has slots 0 and 2, so each refusal comes from the arguments alone.
  Put("test1.JEX", MakeFile(Standard(), 10, false, false, false, true));
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    std::string message;
    const char* name;
  };
  // Text that is not a number and a number too large both show up as probe -1. 70000 matters
  // because it would become 4464 if it were cut to 16 bits. Probe 1 is a possible number, but its
  // slot is absent from this file. The ranges cover a start of 0, a reversed pair, a last sample
  // that is no number, and 2147483648, one past the largest 32-bit value.
  const Case cases[] = {
      {READSPD_EXE, {"test1", "o", "8"}, "\n\n*** ERROR: Cannot find data for probe: 8 ***", "READSPD"},
      {READSPD_EXE, {"test1", "o", "-1"}, "\n\n*** ERROR: Cannot find data for probe: -1 ***", "READSPD"},
      {READSPD_EXE, {"test1", "o", "x"}, "\n\n*** ERROR: Cannot find data for probe: -1 ***", "READSPD"},
      {READSPD_EXE, {"test1", "o", "70000"}, "\n\n*** ERROR: Cannot find data for probe: -1 ***", "READSPD"},
      {READSPD_EXE, {"test1", "o", "1"}, "\n\n*** ERROR: Cannot find data for probe: 1 ***", "READSPD"},
      {READECHO_EXE, {"test1", "o", "all", "0", "5"}, "\n\n*** INVALID range of samples to extract ***", "READECHO"},
      {READECHO_EXE, {"test1", "o", "all", "10", "5"}, "\n\n*** INVALID range of samples to extract ***", "READECHO"},
      {READECHO_EXE, {"test1", "o", "all", "1", "x"}, "\n\n*** INVALID range of samples to extract ***", "READECHO"},
      {READECHO_EXE, {"test1", "o", "all", "1", "2147483648"}, "\n\n*** INVALID range of samples to extract ***", "READECHO"},
      {READANLG_EXE, {"test1", "o", "9"}, "\n\n*** ERROR: Invalid A/D channel number: 9 ***", "READANLG"},
      {READSIG_EXE, {"nofile"}, "\n\n*** ERROR: Cannot find data file: nofile.JEX ***", "READSIG"},
      {READSIG_EXE, {"test1", "nodir/o"}, "\n\n*** ERROR: Cannot create output data file: nodir/o.SNR ***", "READSIG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto r = Run(c.exe, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, c.message + Hints(c.name));
  }
}

TEST_F(ExportTest, ReadSpdRangesInsideAcrossAndPastTheEndOfTheFile) {
  Header h = Standard();
  Put("Test1.jex", MakeFile(h, 1000, false, false, false, true));  // found whatever its case
  Expect e{Kind::kSpd, h, {0, 2}};
  struct Case {
    std::vector<std::string> args;
    std::string out;
    // `last` is the last sample really in the table, while `shown_last` is the one the summary
    // announces before any reading. They differ when the range runs past the end of the file.
    long first, last, shown_last, counter, written;
    bool done;
  };
  // When the end of the file is met, the counter stays at the sample that could not be read: with
  // 1000 samples, a range from 900 to 1200 writes 101 lines and stops at 1001. A start of 1200
  // fails at once, so the counter shows 1200 and nothing is written. Without a range the last
  // sample is announced as 999999999.
  const Case cases[] = {
      {{"test1"}, "test1.VEL", 1, 1000, 999999999, 1001, 1000, false},
      {{"test1", "out", "all", "100", "300"}, "out.VEL", 100, 300, 300, 300, 201, true},
      {{"test1", "out", "ALL", "900", "1200"}, "out.VEL", 900, 1000, 1200, 1001, 101, false},
      {{"test1", "out", "All", "1200", "1300"}, "out.VEL", 1200, 1199, 1300, 1200, 0, false},
      {{"test1", "out", "all", "7", "7"}, "out.VEL", 7, 7, 7, 7, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 3 ? c.args[3] : c.args[0]);
    const auto r = Run(READSPD_EXE, c.args);
    EXPECT_EQ(r.status, 0);
    const std::string end = c.done ? Printf("\n\n\n<DONE>.  A total of %ld samples have been extracted", c.written)
                                   : Printf("\n\n\n<END OF FILE> found after %ld samples have been extracted", c.written);
    EXPECT_EQ(r.console, Summary("test1.JEX", kSpdLine, c.out, kProbes + " 0, 2", c.first, c.shown_last) +
                             Printf(" %ld", c.counter) + end);
    EXPECT_EQ(Read(c.out), ExpectedTable(e, c.first, c.last));
  }
  const std::string table = Read("out.VEL");
  // The runs before this one wrote longer tables to the same name, so an exact match shows that
  // nothing of them remains after the single line.
  EXPECT_EQ(table, ExpectedTable(e, 7, 7));
  EXPECT_EQ(table.substr(0, 14), "\r\n       0.260");  // (7 - 0.5) / 25
}

TEST_F(ExportTest, CountsPastThe16BitRange) {
  Header h = Standard();
  h.status = {0, 3, 3, 3, 3, 3, 3, 3};
  h.ad_on = 0;
  Put("long.JEX", MakeFile(h, 40000, false, false, false, false));
  // 40000 does not fit a signed 16-bit number and would turn into -25536. Samples 2 to 40000 are
  // 39999 lines.
  const auto r = Run(READQUAL_EXE, {"long", "long", "0", "2", "40000"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("Extracting Sample: 40000\n\n\n<DONE>.  A total of 39999 samples have been extracted"),
            std::string::npos);
  EXPECT_EQ(Read("long.COR"), ExpectedTable(Expect{Kind::kQual, h, {0}}, 2, 40000));
}

TEST_F(ExportTest, EveryMemberWithOneSlotAndAll) {
  Header metric = Standard();
  // The three noise levels differ, so each beam must use its own. With -5 every amplitude lies
  // above the noise: even 0 would give 5 * 0.43 = 2.15 and print 2.
  metric.slots[2].noise = {100, 20, -5};
  Put("m.JEX", MakeFile(metric, 40, false, false, false, true));
  Header english = Standard();
  english.units = 1;
  Put("e.JEX", MakeFile(english, 40, false, false, false, true));
  struct Case {
    const char* exe;
    Kind kind;
    const char* data;
    const char* ext;
    std::string selection;
    std::vector<int> groups;
  };
  const Case cases[] = {
      {READSPD_EXE, Kind::kSpd, "m", ".VEL", "0", {0}},     {READSPD_EXE, Kind::kSpd, "e", ".VEL", "all", {0, 2}},
      {READECHO_EXE, Kind::kEcho, "m", ".AMP", "2", {2}},   {READECHO_EXE, Kind::kEcho, "m", ".AMP", "all", {0, 2}},
      {READQUAL_EXE, Kind::kQual, "m", ".COR", "2", {2}},   {READQUAL_EXE, Kind::kQual, "e", ".COR", "all", {0, 2}},
      {READSIG_EXE, Kind::kSig, "m", ".SNR", "2", {2}},     {READSIG_EXE, Kind::kSig, "m", ".SNR", "ALL", {0, 2}},
      {READANLG_EXE, Kind::kAnlg, "m", ".A_D", "0", {0}},
      {READANLG_EXE, Kind::kAnlg, "m", ".A_D", "all", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exe) + " " + c.data + " " + c.selection);
    // Samples 2 to 39 of 40 leave out one record at each end, so a range shifted by one would
    // change the table. That makes 38 lines.
    const auto r = Run(c.exe, {c.data, "out", c.selection, "2", "39"});
    EXPECT_EQ(r.status, 0);
    const Expect e{c.kind, c.data[0] == 'm' ? metric : english, c.groups};
    EXPECT_EQ(Read(std::string("out") + c.ext), ExpectedTable(e, 2, 39));
    EXPECT_NE(r.console.find("\n\n\n<DONE>.  A total of 38 samples have been extracted"), std::string::npos);
  }
  EXPECT_NE(Run(READANLG_EXE, {"m", "out", "all"}).console.find("\n Extracting data for A/D channel(s) ->  0, 1, 2, 3, 4, 5, 6, 7\n"),
            std::string::npos);
  // The line feed in the searched text shows that the list ends after slot 2.
  EXPECT_NE(Run(READSIG_EXE, {"m", "out", "2"}).console.find(kProbes + " 2\n"), std::string::npos);
}

TEST_F(ExportTest, PrintedValuesOfTheDocumentedExamples) {
  Header h = Standard();
  h.status = {0, 3, 3, 3, 3, 3, 3, 3};
  h.slots[0].noise = {30, 30, 30};
  auto file = fixture::HeaderBytes(h);
  Record rec;
  // One record covers several edges: amplitude 30 equals the noise level and 20 lies below it, so
  // both print 0, and -1 in the event counter and in the last analog word must come out as 65535.
  rec.Dat(0.12345f, 0, 0, {100, 30, 20}, {0, 0, 0}).Event(-1).Analog({0, 0, 0, 0, 0, 0, 0, -1});
  fixture::Append(file, rec);
  Put("x.JEX", file);
  // The same record goes under a header that differs only in its units, so the change from 12.3450
  // to 0.4050 comes from the scale factor alone.
  h.units = 1;
  auto english = fixture::HeaderBytes(h);
  fixture::Append(english, rec);
  Put("y.JEX", english);
  EXPECT_EQ(Run(READSPD_EXE, {"x"}).status, 0);
  EXPECT_EQ(Read("x.VEL"), "\r\n       0.02065535 0   12.3450    0.0000    0.0000");
  Run(READSPD_EXE, {"y"});
  EXPECT_EQ(Read("y.VEL"), "\r\n       0.02065535 0    0.4050    0.0000    0.0000");
  Run(READSIG_EXE, {"x"});
  EXPECT_EQ(Read("x.SNR"), "\r\n       0.02065535 0  30   0   0");  // 70 * 0.43 = 30.1
  Run(READANLG_EXE, {"x", "x", "7"});
  EXPECT_EQ(Read("x.A_D"), "\r\n       0.02065535 7 65535");
}

TEST_F(ExportTest, ReadAuxOnCompassAndSensorBlocksOfOlderVersions) {
  Header sensor;
  sensor.version = "XYZ 3.99";
  sensor.status = {3, 0, 0, 3, 3, 3, 3, 3};
  sensor.temp_sensor = 1;
  sensor.press_scale = 250000000;
  sensor.press_offset = -150000;
  sensor.ad_on = 1;  // ignored: the text lacks "FDQ"
  // The records are built without analog words although the header flags them. Reading them as if
  // the words were there would put every record after the first at the wrong offset.
  Put("s.JEX", MakeFile(sensor, 5, false, false, true, false));
  // The stored 250000000 and -150000 stand for 2.5 and -1.5. Sample 1 holds a raw pressure of 10,
  // which prints as 10 * 2.5 - 1.5 = 23.500, and its temperature of 2001 prints as 20.01.
  Expect es{Kind::kAux, sensor, {1, 2}, false, true, 2.5f, -1.5f};
  auto r = Run(READAUX_EXE, {"s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Read("s.SEN"), ExpectedTable(es, 1, 5));
  EXPECT_NE(r.console.find("\n Writing H, P, R  data to file ------> s.SEN" + kProbes + " 1, 2\n"), std::string::npos);

  Header compass;
  compass.version = "FDQ 3.98";
  compass.system_config = false;
  compass.icomp = 1;
  // This layout has two more bytes after each compass block. They are never printed, but they
  // count in the length of the record.
  Put("c.JEX", MakeFile(compass, 5, true, true, false, false));
  Expect ec{Kind::kAux, compass, {0}, true, false};
  r = Run(READAUX_EXE, {"c", "c", "0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Read("c.SEN"), ExpectedTable(ec, 1, 5));
}

TEST_F(ExportTest, ContentRefusalsKeepAnEarlierOutputAndShowNoHintLines) {
  Header no_ad = Standard();
  no_ad.ad_on = 0;
  Put("f.JEX", MakeFile(no_ad, 3, false, false, false, false));
  fixture::WriteFile(dir_ / "f.SEN", std::string("earlier"));
  fixture::WriteFile(dir_ / "f.A_D", std::string("earlier"));
  fixture::WriteFile(dir_ / "f.VEL", std::string("earlier"));
  auto r = Run(READAUX_EXE, {"f"});
  EXPECT_EQ(r.status, 1);
  // The refusal comes from the content of the file, so only the prompt follows; the missing probe
  // further down is a wrong argument and brings the hint lines as well.
  EXPECT_EQ(r.console, "\n\n*** ERROR: Data File DOES NOT contain Heading/Pitch/Roll/Temp/Press Data" + kPrompt);
  r = Run(READANLG_EXE, {"f"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "\n\n*** ERROR: Data File DOES NOT contain A/D Data" + kPrompt);
  r = Run(READSPD_EXE, {"f", "f", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, "\n\n*** ERROR: Cannot find data for probe: 5 ***" + Hints("READSPD"));
  EXPECT_EQ(Read("f.SEN"), "earlier");
  EXPECT_EQ(Read("f.A_D"), "earlier");
  EXPECT_EQ(Read("f.VEL"), "earlier");
  // Without an earlier file the refused run leaves its output empty.
  r = Run(READANLG_EXE, {"f", "g"});
  EXPECT_TRUE(Exists("g.A_D"));
  EXPECT_EQ(Read("g.A_D"), "");
}

TEST_F(ExportTest, AnIncompleteHeaderOrAnUnusableSamplingRateIsAnError) {
  // An empty file and copies cut short inside the header.
  const auto whole = fixture::HeaderBytes(Standard());
  // The cuts run from an empty file to one that lacks only the last byte of its header.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{24}, std::size_t{300}, whole.size() - 1}) {
    SCOPED_TRACE(size);
    Put("short.JEX", std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)));
    fixture::WriteFile(dir_ / "short.COR", std::string("earlier"));
    const auto r = Run(READQUAL_EXE, {"short"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n\n*** ERROR: Data file header is incomplete: short.JEX ***" + kPrompt);
    EXPECT_EQ(Read("short.COR"), "earlier");
  }
  // Without an earlier output the refusal leaves it empty, as the other refusals do.
  EXPECT_EQ(Run(READSPD_EXE, {"short", "new"}).status, 1);
  EXPECT_EQ(Read("new.VEL"), "");

  // Negative zero compares equal to zero but prints as "-0" with %g, so the message must show the
  // sign while the refusal stays the same.
  for (float sr : {0.0f, -25.0f, -0.0f}) {
    SCOPED_TRACE(sr);
    Header bad = Standard();
    bad.sr = sr;
    Put("bad.JEX", MakeFile(bad, 3, false, false, false, true));
    fixture::WriteFile(dir_ / "bad.VEL", std::string("earlier"));
    const auto r = Run(READSPD_EXE, {"bad"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, Printf("\n\n*** ERROR: Data File has an invalid Sampling Rate: %g Hz ***", static_cast<double>(sr)) +
                             kPrompt);
    EXPECT_EQ(Read("bad.VEL"), "earlier");
  }
}

TEST_F(ExportTest, AFullDiskIsAnErrorAndKeepsTheEarlierOutput) {
  Put("big.JEX", MakeFile(Standard(), 3000, false, false, false, true));
  fixture::WriteFile(dir_ / "big.VEL", std::string("earlier"));
  // A line with two slots takes 82 bytes, so 3000 samples need about 246000 bytes and the limit of
  // 100000 is hit partway through the table.
  const auto small =
      RunProgram(READSPD_EXE, {"big"}, dir_.path(), {.env = {}, .stdin_text = "\n", .file_size_limit = 100000});
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.console.find("\n\n*** ERROR: Cannot write output data file: big.VEL ***" + kPrompt),
            std::string::npos);
  // Neither end message may appear, since either would tell the user that the export is complete.
  EXPECT_EQ(small.console.find("<DONE>"), std::string::npos);
  EXPECT_EQ(small.console.find("<END OF FILE>"), std::string::npos);
  EXPECT_EQ(Read("big.VEL"), "earlier");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++entries;
  // The two entries are the data file and the earlier output.
  EXPECT_EQ(entries, 2u);  // no temporary file left behind
}

TEST_F(ExportTest, AReadErrorIsReportedNotTakenForTheEndOfTheFile) {
  // Reading a process's own memory from address 0 fails with an I/O error.
  std::filesystem::create_symlink("/proc/self/mem", dir_ / "bad.JEX");
  fixture::WriteFile(dir_ / "bad.VEL", std::string("earlier"));
  const auto r = Run(READSPD_EXE, {"bad"});
  EXPECT_EQ(r.status, 1);
  // The message differs from the one for a missing file: the open succeeds here and the read
  // fails. No summary comes first, because the header is the first thing read.
  EXPECT_EQ(r.console, "\n\n*** ERROR: Cannot read data file: bad.JEX ***" + kPrompt);
  EXPECT_EQ(Read("bad.VEL"), "earlier");
  const auto h = Run(READHDR_EXE, {"bad"});
  EXPECT_EQ(h.status, 1);
  EXPECT_EQ(h.console, "\n\n*** ERROR: Cannot read data file: bad.JEX ***" + kPrompt);
}

TEST_F(ExportTest, ADataFileThatIsNotAFileIsNotFound) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe.JEX").c_str(), 0644), 0);  // no writer: an open would wait
  std::filesystem::create_symlink("/dev/zero", dir_ / "dev.JEX");  // endless bytes
  for (const char* name : {"pipe", "dev"}) {
    SCOPED_TRACE(name);
    // The earlier output shows that the refusal comes before anything is replaced.
    fixture::WriteFile(dir_ / (std::string(name) + ".VEL"), std::string("earlier"));
    const auto r = Run(READSPD_EXE, {name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console, "\n\n*** ERROR: Cannot find data file: " + std::string(name) + ".JEX ***" + Hints("READSPD"));
    EXPECT_EQ(Read(std::string(name) + ".VEL"), "earlier");
    const auto h = Run(READHDR_EXE, {name});
    EXPECT_EQ(h.status, 1);
    EXPECT_EQ(h.console, "\n\n*** ERROR: Cannot find data file: " + std::string(name) + ".JEX ***" + Hints("READHDR"));
    // READHDR has no earlier report here, and it must not leave even an empty one behind when the
    // data file is not found.
    EXPECT_FALSE(Exists(std::string(name) + ".CTL"));
  }
}

TEST_F(ExportTest, SamplesPastFourGigabytesAreTheOnesAskedFor) {
  // A sparse file: the header, then a hole, then three records far beyond 2^32 bytes.
  Header h = Standard();
  h.status = {0, 3, 3, 3, 3, 3, 3, 3};
  // One slot and no analog words make a record of 20 bytes, the factor used for the offset below.
  h.ad_on = 0;
  auto bytes = fixture::HeaderBytes(h);
  // The record starts at byte 4300000578; cut to 32 bits that would be 5033282, which lies inside
  // the hole and would read as zeros.
  const long first = 215000001;  // offset 578 + 4.3e9: a 32-bit offset would wrap
  const std::int64_t offset = 578 + static_cast<std::int64_t>(first - 1) * 20;
  Put("far.JEX", bytes);
  {
    // Opened for update, so the header already written stays in place; a mode that truncates would
    // lose it.
    std::FILE* f = std::fopen((dir_ / "far.JEX").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::fseeko(f, offset, SEEK_SET), 0);
    for (int s = 0; s < 3; ++s) {
      Record rec;
      // The event counter numbers the records 0, 1 and 2, so the output shows which of them were
      // read.
      rec.Dat(static_cast<float>(s + 1), 0, 0, {1, 2, 3}, {4, 5, 6}).Event(static_cast<std::int16_t>(s));
      std::fwrite(rec.r.b.data(), 1, rec.r.b.size(), f);
    }
    std::fclose(f);
  }
  // The range starts at the second stored record and asks for five samples, of which two exist.
  // The export therefore ends at the end of the file, still with status 0.
  const auto r = Run(READECHO_EXE, {"far", "far", "0", std::to_string(first + 1), std::to_string(first + 5)});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.console.find("<END OF FILE> found after 2 samples"), std::string::npos);
  const double step = 1.0 / 25.0;
  // Sample first + 1 has `first` whole intervals before it, so its time is 215000001 * 0.04 + 0.02
  // = 8600000.060 s.
  double t = static_cast<double>(first) * step + step / 2.0;
  std::string expected = Printf("\r\n%12.3lf   1 0   1   2   3", t);
  t += step;
  expected += Printf("\r\n%12.3lf   2 0   1   2   3", t);
  EXPECT_EQ(Read("far.AMP"), expected);
}

}  // namespace
