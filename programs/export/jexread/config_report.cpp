/*
 * Reads the header of a data file and turns it into a text report of the recording's setup and of
 * each probe's distances to the boundary. The command line leads to a help screen, a refusal or a
 * report run. A run opens the input, creates the output, reads the header, lists the probes and
 * checks the sampling rate before it forms the report. That order matters, because the formatter
 * divides by the rate and walks the probe list without testing either. The text is completed in
 * memory and then written in one piece.
 */
#include "programs/export/jexread/config_report.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "probe/value_lists.h"
#include "programs/export/jexread/export_common.h"
#include "util/datetime.h"
#include "util/safe_output_file.h"

namespace jexport {
namespace {


// Formatted text whose line feeds become CR LF.
class DosText {
 public:
  // One call contributes at most 1023 characters, counted before the carriage returns are added;
  // longer text is cut, and a formatting error adds nothing.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char buf[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had, so it is clamped to what the
    // buffer really holds before the loop reads it.
    const int len = n < static_cast<int>(sizeof buf) ? n : static_cast<int>(sizeof buf) - 1;
    for (int i = 0; i < len; ++i) {
      if (buf[i] == '\n') text_ += '\r';
      text_ += buf[i];
    }
  }
  // Passing the text as an argument keeps a percent sign in it from being taken as a conversion.
  void Print(const std::string& s) { Printf("%s", s.c_str()); }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// A text field of the file, up to its first NUL and never past the field.
std::string Field(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

const char* VelocityRangeText(int ivr, bool metric) {
  // The bound comes from VRListM alone, so VRListE must have at least as many entries.
  if (ivr < 0 || ivr >= static_cast<int>(std::size(VRListM))) return "UNKNOWN";  // not in the lists
  return metric ? VRListM[ivr] : VRListE[ivr];
}

}  // namespace

// Works back from the peak position to a range, and subtracts that range from the boundary range
// to get the distance from the sampling volume. The result is padded text that continues the table
// row begun by ShowJexUserSetup.
std::string BoundaryDistances(const JexCtlType& ctl, std::int8_t probe_type, bool metric) {
  // Large enough for extreme headers: a float near 3.4e38 times 100 prints 41 digits and two
  // decimals, and two such values with their units stay below 160 characters.
  char buf[160];
  // The negated comparison also catches NaN, which a test for <= 0 would let through.
  if (!(ctl.BoundaryRange > 0.0f)) return "     Not Detected ";

  using X = long double;  // the report's formulas run in extended precision
  const X peak = ctl.PeakPos;
  const X interval = ctl.SampInterval;
  const X fact1 = ctl.RangeFact1;
  const X fact2 = ctl.RangeFact2;
  const float d = 0.03f;
  bool computable = ctl.SampInterval != 0;
  float x = 0.0f;
  if (computable) {
    // The probe type selects how the peak becomes x. With peak 5 and interval 2, types below 40
    // give 2.5 and types from 80 up give 1.25. Types 40 to 79 subtract 0.03 / (2 * RangeFact1), so
    // a factor of 0.015 takes off 1 and leaves 1.5.
    if (probe_type < 40) {
      x = static_cast<float>(peak / interval);
    } else if (probe_type < 80) {
      computable = ctl.RangeFact1 != 0.0f;
      if (computable) {
        const float offset = static_cast<float>(static_cast<X>(d) / (fact1 * 2.0L));
        x = static_cast<float>(peak / interval - static_cast<X>(offset));
      }
    } else {
      x = static_cast<float>(peak / (interval * 2.0L));
    }
  }
  // Zero is excluded because x is a divisor in the range formula. A NaN passes here but is stopped
  // by the finiteness test that follows.
  computable = computable && x != 0.0f;
  float volume = 0.0f;
  if (computable) {
    // With factors 0.01 and 0.02 and x = 2 this gives 0.02 + 0.01 = 0.03; types 40 to 79 then add
    // another 0.03.
    X range = fact1 * static_cast<X>(x) + fact2 / static_cast<X>(x);
    if (probe_type >= 40 && probe_type < 80) range += static_cast<X>(d);
    // Narrowing to float at this point is part of the result: keeping extended precision through
    // the subtraction could change the last printed digit.
    const float r = static_cast<float>(range);
    volume = static_cast<float>(static_cast<X>(ctl.BoundaryRange) - static_cast<X>(r) +
                                static_cast<X>(0.004));
    computable = std::isfinite(r) && std::isfinite(volume);
  }

  const X tip = static_cast<X>(ctl.BoundaryRange);
  // The stored distance is scaled for display only: 0.254 prints as 25.40 cm or 10.00 in.
  const double tip_shown = static_cast<double>(metric ? tip * 100.0L : tip / static_cast<X>(0.0254));
  const char* unit = metric ? "cm" : "in";
  if (!computable) {
    // A zero sample interval, range factor or peak position leaves the sampling
    // volume's place undefined; the distance from the tip still stands.
    std::snprintf(buf, sizeof buf, "%14.2f %s    %14s     ", tip_shown, unit, "Not Computed");
    return buf;
  }
  const X vol = static_cast<X>(volume);
  const double vol_shown = static_cast<double>(metric ? vol * 100.0L : vol / static_cast<X>(0.0254));
  std::snprintf(buf, sizeof buf, "%14.2f %s    %14.2f %s  ", tip_shown, unit, vol_shown, unit);
  return buf;
}

// Requires a completely read header, a probe list filled by GetProbesInFile and a rate accepted by
// SamplingRateUsable, as RunReport arranges. Each line begins with its own line feed, which is why
// the text ends without one.
std::string ShowJexUserSetup(const JexReader& r, const ReportFacts& facts) {
  const UserSetupType& u = r.UserSetup;
  const bool metric = u.UN == 0;
  const std::int64_t samples = r.SamplesIn(facts.BytesInFile);
  // The sample count comes from the file size, not from reading records: 1200 samples at a rate of
  // 25 give 48.000 s.
  const double total_time = static_cast<double>(samples) / static_cast<double>(u.SR);
  DosText t;
  t.Printf("Data File ---------------  %s", facts.data_name.c_str());
  t.Printf("\nFile Size ---------------  %lld bytes", static_cast<long long>(facts.BytesInFile));
  char when[kDateTimeStrSize + 16];  // room for fields outside their ranges too
  MakeDateTimeStr(r.JexHdr.StartTime, when, sizeof when);
  t.Printf("\nStart Date/Time --------- %s", when);
  t.Printf("\n\nFile Comments: %s", Field(u.FC1, sizeof u.FC1).c_str());
  t.Printf("\n                 %s", Field(u.FC2, sizeof u.FC2).c_str());
  t.Printf("\n                 %s", Field(u.FC3, sizeof u.FC3).c_str());
  t.Printf("\n");
  t.Printf("\nProbes in File:");
  for (int k = 0; k < r.NprobesInFile; ++k) {
    // The list holds slot numbers, and these index JexConf and JexCtl; k is only the position in
    // the list, so the two differ when a slot is empty.
    const int slot = r.ProbesInFile[k];
    const JexConfType& c = r.JexConf[slot];
    t.Printf("\n    Probe %1d - Serial Number: %6s", slot,
             Field(c.SerialNum, sizeof c.SerialNum).c_str());
  }
  t.Printf("\n");
  t.Printf("\nSampling Rate ----------- %10.3lf Hz", static_cast<double>(u.SR));
  t.Printf("\nSampling Interval ------- %10.3lf s", 1.0 / static_cast<double>(u.SR));
  t.Printf("\n# of Samples in File ---- %10lld", static_cast<long long>(samples));
  t.Printf("\nLength of Time Series --- %10.3lf s", total_time);
  // An octal escape ends after three digits, so the unit letter after \370 stays a letter; a
  // hexadecimal escape would swallow it.
  if (metric)
    t.Printf("\nTemperature ------------- %10.2f \370C", static_cast<double>(u.Temp));
  else
    t.Printf("\nTemperature ------------- %10.2f \370F", static_cast<double>(u.Temp) * 1.8 + 32);
  t.Printf("\nSalinity ---------------- %10.2f ppt", static_cast<double>(u.Sal));
  if (metric)
    t.Printf("\nSpeed of Sound ---------- %10.2f m/s", static_cast<double>(u.Cw));
  else
    t.Printf("\nSpeed of Sound ---------- %10.2f ft/s", static_cast<double>(u.Cw) / 0.3048);
  t.Printf(metric ? "\nVelocity Range ---------- %10s cm/s" : "\nVelocity Range ---------- %10s ft/s",
           VelocityRangeText(u.Ivr, metric));
  // AdOn counts only if the file's version passes the comparison; otherwise the line says NO
  // whatever the field holds. Icomp is treated the same way below.
  const bool ad = VersionAbove(r.SoftwareVersion, kJexVersion229) && u.AdOn != 0;
  t.Printf("\nA/D Data ---------------- %s", ad ? "    PRESENT" : "NO");
  t.Printf("\nCompass/Tilt Data ------- %s", r.RecordCompDat ? "YES" : "NO");
  t.Printf("\nTemperature  Data ------- %s", r.RecordSensorDat ? "YES" : "NO");
  t.Printf("\nPressure     Data ------- %s", r.RecordSensorDat ? "YES" : "NO");
  const bool earth = VersionAbove(r.SoftwareVersion, kJexVersion239) && u.Icomp == 2;
  t.Printf("\nVelocity Coordinates ---- %s", earth ? "EARTH (East, North, Up)" : "PROBE (X, Y, Z)");
  t.Printf("\n\n                    Distances to Boundary");
  t.Printf("\nProbe #     from probe tip     from sampling volume");
  t.Printf("\n---------------------------------------------------");
  for (int k = 0; k < r.NprobesInFile; ++k) {
    const int slot = r.ProbesInFile[k];
    t.Printf("\n%5d", slot);
    t.Print(BoundaryDistances(r.JexCtl[slot], r.JexConf[slot].ProbeType, metric));
  }
  t.Printf("\n---------------------------------------------------");
  return std::move(t.text());
}

namespace {

void PrintHelp(Console& con) {
  con.Print("                          Program: READHDR    (Ver 4.0)");
  con.Print("\n\n  Extracts Configuration and Setup information from an JEX data file ");
  con.Print("\n  and writes them to an ascii file. See JEX User Manual for a detail ");
  con.Print("\n  description of the ascii file format.                          ");
  con.Print("\nUsage:");
  con.Print("\n READHDR <Data File>");
  con.Print("\n READHDR <Data File> <Output File>");
  con.Print("\n\nwhere:");
  con.Print("\n  <Data File>    Name of a JEX data file   (no extension)");
  con.Print("\n  <Output File>  Name of output ascii file (no extension)");
  con.Print("\n\n\n  Example:  READHDR  test1  test1");
}

}  // namespace

int RunReadHdr(int argc, const char* const* argv, Console& con) {
  const Parsed<ReportOptions> parsed = ParseReportArgs(argc, argv);
  switch (parsed.command) {
    case Command::kHelp:
      PrintHelp(con);
      WaitForUserToProceed(con);
      return 0;
    case Command::kRefuse:
      con.Print(parsed.refusal);
      return EndWithHintLines(con, "READHDR");
    case Command::kRun: break;
  }
  return RunReport(parsed.options, con);
}

int RunReport(const ReportOptions& o, Console& con) {
  JexReader reader;
  // The input is opened before the output is created, so a mistyped data name ends the run without
  // touching the output name.
  if (!reader.FpJex.Open(HostPath(o.data_name))) {
    con.Printf("\n\n*** ERROR: Cannot find data file: %s ***", o.data_name.c_str());
    return EndWithHintLines(con, "READHDR");
  }
  SafeOutputFile report(kOutputOptions);
  if (!report.Create(HostPath(o.report_name))) {
    con.Printf("\n\n*** ERROR: Cannot create output data file: %s ***", o.report_name.c_str());
    return EndWithHintLines(con, "READHDR");
  }

  const int header = reader.ReadJexConf();
  if (header == kReadError) {
    PrintReadError(con, o.data_name);
    return EndWithPrompt(con);
  }
  if (header != kReadOk) {
    PrintIncompleteHeader(con, o.data_name);
    report.AbandonEmpty();
    return EndWithPrompt(con);
  }
  reader.GetProbesInFile();
  // This must come before ShowJexUserSetup, which divides by the sampling rate.
  if (!SamplingRateUsable(reader)) {
    PrintBadSamplingRate(con, reader);
    report.AbandonEmpty();
    return EndWithPrompt(con);
  }

  con.Printf("\n\n Extracting data from JEX file ------> %s", o.data_name.c_str());
  con.Printf("\n Writing Conf/Setup  data to file ---> %s", o.report_name.c_str());
  con.Print("\n");

  ReportFacts facts;
  facts.data_name = o.data_name;
  // The position at the end of the file serves as its size, and a negative value signals failure.
  // The header has already been read, so moving the position does no harm.
  facts.BytesInFile = reader.FpJex.SeekToEnd();
  if (facts.BytesInFile < 0) {
    PrintReadError(con, o.data_name);
    return EndWithPrompt(con);
  }
  const std::string text = ShowJexUserSetup(reader, facts);
  // Commit is attempted only after a successful Write, and both must succeed before <DONE> is
  // printed and status 0 returned.
  if (!report.Write(text.data(), text.size()) || !report.Commit()) {
    PrintWriteError(con, o.report_name);
    return EndWithPrompt(con);
  }
  con.Print("\n\n\n<DONE>");
  return 0;
}

}  // namespace jexport
