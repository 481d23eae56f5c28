// The command lines read into options: numeric arguments as "%d" / "%ld" read them (with
// overflow refused), the checks in their order, the names with their extensions.
#include <gtest/gtest.h>

#include "programs/export/jexread/options.h"

#include <string>
#include <vector>

namespace {

using jexport::Scan;

TEST(ScanDecimal, ReadsAsScanfAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* text;
    Scan result;
    std::int64_t value;
  };
  // Leading blanks and one sign are taken, but a digit must follow the sign directly, so "+ 1"
  // holds no number. Reading stops at the first character that is not a decimal digit: "12x" gives
  // 12 and "0x10" gives 0. The size of the value decides a refusal, not the number of digits, so a
  // long run of zeros before 42 still converts.
  const Case cases[] = {
      {"7", Scan::kConverted, 7},          {"  12x", Scan::kConverted, 12},
      {"+5", Scan::kConverted, 5},         {"-1", Scan::kConverted, -1},
      {"0x10", Scan::kConverted, 0},       {"x", Scan::kNoNumber, 0},
      {"", Scan::kNoNumber, 0},            {"-", Scan::kNoNumber, 0},
      {"+ 1", Scan::kNoNumber, 0},         {"2147483647", Scan::kConverted, 2147483647},
      {"2147483648", Scan::kOutOfRange, 0}, {"-2147483648", Scan::kConverted, -2147483648LL},
      {"-2147483649", Scan::kOutOfRange, 0}, {"99999999999999999999999", Scan::kOutOfRange, 0},
      {"000000000000000000000000042", Scan::kConverted, 42},
  };
  for (const Case& c : cases) {
    // Reset for each row, because the rows without a number or out of range expect to find 0 here
    // afterwards.
    std::int64_t v = 0;
    EXPECT_EQ(jexport::ScanDecimal(c.text, INT32_MIN, INT32_MAX, &v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  std::int64_t v = 0;
  // 32768 fits 32 bits but is one more than INT16_MAX, so this holds only if the limits passed in
  // are applied.
  EXPECT_EQ(jexport::ScanDecimal("32768", INT16_MIN, INT16_MAX, &v), Scan::kOutOfRange);
  // The magnitude of INT64_MIN is one more than INT64_MAX, so a scan that built the positive value
  // first and then negated it would overflow here.
  EXPECT_EQ(jexport::ScanDecimal("-9223372036854775808", INT64_MIN, INT64_MAX, &v), Scan::kConverted);
  EXPECT_EQ(v, INT64_MIN);
  EXPECT_EQ(jexport::ScanDecimal("9223372036854775808", INT64_MIN, INT64_MAX, &v), Scan::kOutOfRange);
}

TEST(ParseExportArgs, OptionsOrTheFirstRefusal) {
  using jexport::Command;
  using jexport::Member;
  // A row for a refusal ends after its text; the remaining fields then keep their defaults and are
  // not compared.
  struct Case {
    Member member;
    std::vector<const char*> args;
    Command command;
    std::string refusal;
    std::string data = "", output = "";
    // -1 stands for the whole set, which results from "all" in any of the three spellings below or
    // from leaving the argument out.
    int selection = -1;
    std::int64_t first = 1, last = 999999999;
  };
  const std::string count = "\n\n*** INVALID number of parameters ***";
  const std::string range = "\n\n*** INVALID range of samples to extract ***";
  const std::string probe = "\n\n*** ERROR: Cannot find data for probe: ";
  // The number of arguments is checked first: "x" "y" is refused for its count although "x" is no
  // valid selection either. A typed "-1" does not mean all, and text that is no number, or is too
  // large such as 70000, is also reported as -1. A range may be a single sample (3 to 3), but must
  // start at 1 or later and not end before it starts.
  const Case cases[] = {
      {Member::kReadSpd, {}, Command::kHelp, "", "", "", -1, 1, 999999999},
      {Member::kReadSpd, {"d"}, Command::kRun, "", "d.JEX", "d.VEL", -1, 1, 999999999},
      {Member::kReadAux, {"d", "o"}, Command::kRun, "", "d.JEX", "o.SEN", -1, 1, 999999999},
      {Member::kReadEcho, {"d", "o", "All"}, Command::kRun, "", "d.JEX", "o.AMP", -1, 1, 999999999},
      {Member::kReadQual, {"d", "o", "7", "3", "3"}, Command::kRun, "", "d.JEX", "o.COR", 7, 3, 3},
      {Member::kReadAnlg, {"d", "o", "0"}, Command::kRun, "", "d.JEX", "o.A_D", 0, 1, 999999999},
      {Member::kReadSig, {"d", "o", "ALL", "1", "2147483647"}, Command::kRun, "", "d.JEX", "o.SNR", -1, 1, 2147483647},
      {Member::kReadSpd, {"d", "o", "x", "y"}, Command::kRefuse, count},
      {Member::kReadSpd, {"d", "o", "x", "0", "9", "1"}, Command::kRefuse, count},
      // The selection is checked before the range.
      {Member::kReadSpd, {"d", "o", "8", "0", "0"}, Command::kRefuse, probe + "8 ***"},
      {Member::kReadSpd, {"d", "o", "-1"}, Command::kRefuse, probe + "-1 ***"},
      {Member::kReadSpd, {"d", "o", "x"}, Command::kRefuse, probe + "-1 ***"},
      {Member::kReadSpd, {"d", "o", "70000"}, Command::kRefuse, probe + "-1 ***"},
      {Member::kReadAnlg, {"d", "o", "9"}, Command::kRefuse, "\n\n*** ERROR: Invalid A/D channel number: 9 ***"},
      {Member::kReadEcho, {"d", "o", "all", "0", "5"}, Command::kRefuse, range},
      {Member::kReadEcho, {"d", "o", "all", "10", "5"}, Command::kRefuse, range},
      {Member::kReadEcho, {"d", "o", "all", "1", "x"}, Command::kRefuse, range},
      {Member::kReadEcho, {"d", "o", "all", "1", "2147483648"}, Command::kRefuse, range},
  };
  for (const Case& c : cases) {
    // The program name takes the first place, so a row without arguments passes a count of 1 and
    // expects the help.
    std::vector<const char*> argv{"prog"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto p = jexport::ParseExportArgs(c.member, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(p.command, c.command);
    EXPECT_EQ(p.refusal, c.refusal);
    // Options are compared only for a command line that is to be run.
    if (c.command != Command::kRun) continue;
    EXPECT_EQ(p.options.member, c.member);
    EXPECT_EQ(p.options.data_name, c.data);
    EXPECT_EQ(p.options.output_name, c.output);
    EXPECT_EQ(p.options.selection, c.selection);
    EXPECT_EQ(p.options.first, c.first);
    EXPECT_EQ(p.options.last, c.last);
  }
}

TEST(ParseReportArgs, NamesOrTheCountRefused) {
  using jexport::Command;
  const char* one[] = {"readhdr", "test1"};
  auto p = jexport::ParseReportArgs(2, one);
  EXPECT_EQ(p.command, Command::kRun);
  EXPECT_EQ(p.options.data_name, "test1.JEX");
  // Without a second name the report takes its name from the data file, with its own extension.
  EXPECT_EQ(p.options.report_name, "test1.CTL");
  const char* two[] = {"readhdr", "test1", "rep"};
  EXPECT_EQ(jexport::ParseReportArgs(3, two).options.report_name, "rep.CTL");
  const char* three[] = {"readhdr", "a", "b", "c"};
  p = jexport::ParseReportArgs(4, three);
  EXPECT_EQ(p.command, Command::kRefuse);
  EXPECT_EQ(p.refusal, "\n\n*** INVALID number of parameters ***");
  // The array still holds "test1" after the program name, but a count of 1 must keep it from being
  // read.
  EXPECT_EQ(jexport::ParseReportArgs(1, one).command, Command::kHelp);
}

}  // namespace
