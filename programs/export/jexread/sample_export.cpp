#include "programs/export/jexread/sample_export.h"

#include <cstdint>
#include <string>

#include "programs/export/jexread/args.h"
#include "programs/export/jexread/export_common.h"
#include "programs/export/jexread/sample_lines.h"

namespace jexexport {
namespace {

using jexread::JexReader;

struct MemberInfo {
  const char* name;
  const char* extension;
  const char* summary;  // the line naming the output file, which follows it
  const char* program_lines[4];
};

constexpr const char* kThirdLine = "\n  ascii file in tabular format. See JEX User Manual for a detail ";
constexpr const char* kFourthLine = "\n  description of the ascii file format.                          ";

const MemberInfo& Info(Member m) {
  static const MemberInfo kAux{
      "READAUX", ".SEN", "\n Writing H, P, R  data to file ------> ",
      {"                          Program: READAUX     (Ver 4.0)",
       "\n\n  Extracts Heading, Pitch, Roll, Temperature and Pressure Data from an",
       "\n  JEX data file and writes them to an ascii file in tabular format.",
       "\n  See JEX User Manual for a detail description of the ascii file format. "}};
  static const MemberInfo kSig{
      "READSIG", ".SNR", "\n Writing SNR data to file -----------> ",
      {"                          Program: READSIG    (ver 4.0)",
       "\n\n  Extracts SNR Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}};
  static const MemberInfo kSpd{
      "READSPD", ".VEL", "\n Writing Velocity data to file ------> ",
      {"                          Program: READSPD     (Ver 4.0)",
       "\n\n  Extracts Velocity Data from an JEX data file and writes them to an ", kThirdLine,
       kFourthLine}};
  static const MemberInfo kEcho{
      "READECHO", ".AMP", "\n Writing AMP data to file -----------> ",
      {"                          Program: READECHO    (Ver 4.0)",
       "\n\n  Extracts Amplitude Data from an JEX data file and writes them to an ", kThirdLine,
       kFourthLine}};
  static const MemberInfo kAnlg{
      "READANLG", ".A_D", "\n Writing A/D data to file -----------> ",
      {"                          Program: READANLG     (Ver 2.4)",
       "\n\n  Extracts A/D Data from an JEX data file and writes them to an ", kThirdLine, kFourthLine}};
  static const MemberInfo kQual{
      "READQUAL", ".COR", "\n Writing Correlation data to file ---> ",
      {"                          Program: READQUAL     (ver 4.0)",
       "\n\n  Extracts Correlation Data from an JEX data file and writes them to an ", kThirdLine,
       kFourthLine}};
  switch (m) {
    case Member::kReadAux: return kAux;
    case Member::kReadSig: return kSig;
    case Member::kReadSpd: return kSpd;
    case Member::kReadEcho: return kEcho;
    case Member::kReadAnlg: return kAnlg;
    case Member::kReadQual: break;
  }
  return kQual;
}

void PrintHelp(jexcon::Console& con, Member m) {
  const MemberInfo& info = Info(m);
  for (const char* line : info.program_lines) con.Print(line);
  if (m == Member::kReadAnlg) {
    con.Print("\nUsage:");
    con.Print("\n READANLG  <Data File>");
    con.Print("\n READANLG  <Data File> <Output File>");
    con.Print("\n READANLG  <Data File> <Output File> <Channel>");
    con.Print("\n READANLG  <Data File> <Output File> <Channel> <First sample> <Last sample>");
    con.Print("\n\nwhere:");
    con.Print("\n  <Data File>    Name of a JEX data file   (no extension)");
    con.Print("\n  <Output File>  Name of output ascii file (no extension)");
    con.Print("\n  <Channel>      Number of A/D Channel whose data is to be extracted (0-7)");
    con.Print("\n  <First Sample> Number of the first sample to be extracted");
    con.Print("\n  <Last Sample>  Number of the last sample to be extracted");
    con.Print("\n\nNotes: The program will extract the data for all 8 A/D channels if no");
    con.Print("\n       channel number is specified, or if the word 'ALL' is used as ");
    con.Print("\n       channel number");
    con.Print("\n\n  Example:  READANLG   test1  test1 all 100 300");
    return;
  }
  const char* n = info.name;
  con.Print("\nUsage:");
  con.Printf("\n %s <Data File>", n);
  con.Printf("\n %s <Data File> <Output File>", n);
  con.Printf("\n %s <Data File> <Output File> <Probe>", n);
  con.Printf("\n %s <Data File> <Output File> <Probe> <First sample> <Last sample>", n);
  con.Print("\n\nwhere:");
  con.Print("\n  <Data File>    Name of a JEX data file   (no extension)");
  con.Print("\n  <Output File>  Name of output ascii file (no extension)");
  con.Print("\n  <Probe>        Number of probe whose data is to be extracted (0-7)");
  con.Print("\n  <First Sample> Number of the first sample to be extracted");
  con.Print("\n  <Last Sample>  Number of the last sample to be extracted");
  con.Print("\n\nNotes: The program will extract the data for all probes if no probe number");
  con.Print("\n       is specified, or if the word 'ALL' is used as probe number.");
  con.Printf("\n\n  Example:  %s  test1  test1 all 100 300", n);
}

enum class Stop { kDone, kEndOfFile, kReadError, kWriteError };

// Writes the lines of samples first to last, from the reader's position, reading many
// records at a time. The counter is updated once for each run of records read, to the
// number of the last one; *current is where the export stopped (last when done).
template <class Groups>
Stop ExportSamples(const Groups& groups, JexReader& r, SafeOutputFile& out, jexcon::Console& con,
                   std::int64_t first, std::int64_t last, double time, double time_step,
                   std::int64_t* current) {
  jexlines::LineFrame frame(r);
  const auto record = static_cast<std::size_t>(r.SampleLength);
  std::int64_t next = first;
  char* p = out.Space(jexlines::kMaxLineBytes);
  if (p == nullptr) {
    *current = next;
    return Stop::kWriteError;
  }
  const char* limit = out.SpaceEnd() - jexlines::kMaxLineBytes;
  while (next <= last) {
    std::size_t count = 0;
    const std::uint8_t* rec = r.FpJex.NextRecords(record, static_cast<std::size_t>(last - next + 1), &count);
    if (rec == nullptr) {
      out.Advance(p);
      *current = next;
      return r.FpJex.error() ? Stop::kReadError : Stop::kEndOfFile;
    }
    for (std::size_t i = 0; i < count; ++i, rec += record) {
      if (p > limit) {
        out.Advance(p);
        p = out.Space(jexlines::kMaxLineBytes);
        if (p == nullptr) {
          *current = next + static_cast<std::int64_t>(i);
          return Stop::kWriteError;
        }
      }
      p = frame.Put(p, rec, time, groups);
      time += time_step;
    }
    next += static_cast<std::int64_t>(count);
    con.UpdateCounter(next - 1);
  }
  out.Advance(p);
  *current = last;
  return Stop::kDone;
}

// The end-of-file message: the output is complete as far as the file went.
int EndOfFile(jexcon::Console& con, SafeOutputFile& out, const std::string& output_name,
              std::int64_t samples) {
  if (!out.Commit()) {
    PrintWriteError(con, output_name);
    return EndWithPrompt(con);
  }
  con.Printf("\n\n\n<END OF FILE> found after %lld samples have been extracted",
             static_cast<long long>(samples));
  return 0;
}

}  // namespace

int RunSampleExporter(Member m, int argc, const char* const* argv, jexcon::Console& con) {
  const MemberInfo& info = Info(m);
  const int nargs = argc - 1;
  if (nargs <= 0) {
    PrintHelp(con, m);
    jexcon::WaitForUserToProceed(con);
    return 0;
  }
  if (nargs != 1 && nargs != 2 && nargs != 3 && nargs != 5) {
    con.Print("\n\n*** INVALID number of parameters ***");
    return EndWithHintLines(con, info.name);
  }

  std::string data_name = argv[1];
  std::string output_name = nargs >= 2 ? argv[2] : argv[1];

  int selection = -1;
  if (nargs >= 3) {
    const std::string word = UpperCase(argv[3]);
    if (word != "ALL") {
      std::int64_t v = 0;
      const auto scan = jexargs::ScanDecimal(word.c_str(), INT16_MIN, INT16_MAX, &v);
      if (scan == jexargs::Scan::kConverted) selection = static_cast<int>(v);
      if (scan != jexargs::Scan::kConverted || v < 0 || v > 7) {
        if (m == Member::kReadAnlg)
          con.Printf("\n\n*** ERROR: Invalid A/D channel number: %d ***", selection);
        else
          con.Printf("\n\n*** ERROR: Cannot find data for probe: %d ***", selection);
        return EndWithHintLines(con, info.name);
      }
    }
  }

  std::int64_t first = 1;
  std::int64_t last = 999999999;
  if (nargs == 5) {
    const bool ok = jexargs::ScanDecimal(argv[4], INT32_MIN, INT32_MAX, &first) == jexargs::Scan::kConverted &&
                    jexargs::ScanDecimal(argv[5], INT32_MIN, INT32_MAX, &last) == jexargs::Scan::kConverted;
    if (!ok || first < 1 || last < first) {
      con.Print("\n\n*** INVALID range of samples to extract ***");
      return EndWithHintLines(con, info.name);
    }
  }

  data_name += ".JEX";
  output_name += info.extension;
  JexReader reader;
  if (!reader.FpJex.Open(HostPath(data_name))) {
    con.Printf("\n\n*** ERROR: Cannot find data file: %s ***", data_name.c_str());
    return EndWithHintLines(con, info.name);
  }
  SafeOutputFile out(kOutputOptions);
  if (!out.Create(HostPath(output_name))) {
    con.Printf("\n\n*** ERROR: Cannot create output data file: %s ***", output_name.c_str());
    return EndWithHintLines(con, info.name);
  }

  const int header = reader.ReadJexConf();
  if (header == jexread::kReadError) {
    PrintReadError(con, data_name);
    out.Discard();
    return EndWithPrompt(con);
  }
  if (header != jexread::kReadOk) {
    PrintIncompleteHeader(con, data_name);
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }

  if (m == Member::kReadAux && !reader.RecordCompDat && !reader.RecordSensorDat) {
    con.Print("\n\n*** ERROR: Data File DOES NOT contain Heading/Pitch/Roll/Temp/Press Data");
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }
  if (m == Member::kReadAnlg && !reader.RecordADDat) {
    con.Print("\n\n*** ERROR: Data File DOES NOT contain A/D Data");
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }
  if (!SamplingRateUsable(reader)) {
    PrintBadSamplingRate(con, reader);
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }

  const float vel_scale_fact = reader.UserSetup.UN == 0 ? 100.0f : 3.28084f;

  if (m != Member::kReadAnlg && selection >= 0 && !reader.SlotPresent(selection)) {
    con.Printf("\n\n*** ERROR: Cannot find data for probe: %d ***", selection);
    out.AbandonEmpty();
    return EndWithHintLines(con, info.name);
  }
  if (m != Member::kReadAnlg) reader.GetProbesInFile();

  con.Printf("\n\n Extracting data from JEX file ------> %s", data_name.c_str());
  con.Print(info.summary);
  con.Print(output_name);
  if (m == Member::kReadAnlg) {
    con.Print("\n Extracting data for A/D channel(s) -> ");
    if (selection >= 0)
      con.Printf("%2d", selection);
    else
      con.Print(" 0, 1, 2, 3, 4, 5, 6, 7");
  } else {
    con.Print("\n Extracting data for JEX probe(s) ---> ");
    if (selection >= 0) {
      con.Printf("%2d", selection);
    } else {
      for (int k = 0; k < reader.NprobesInFile; ++k)
        con.Printf(k + 1 < reader.NprobesInFile ? "%2d," : "%2d", reader.ProbesInFile[k]);
    }
  }
  con.Printf("\n First Sample to extract ------------> %lld", static_cast<long long>(first));
  con.Printf("\n Last  Sample to extract ------------> %lld", static_cast<long long>(last));
  con.Print("\n");

  const double time_step = 1.0 / static_cast<double>(reader.UserSetup.SR);
  double time = static_cast<double>(first - 1) * time_step + time_step / 2.0;

  if (!reader.FpJex.Seek(reader.SampleOffset(first))) return EndOfFile(con, out, output_name, 0);

  con.Print("\nExtracting Sample:");
  con.MarkCounter();
  jexlines::Selection groups;
  if (selection >= 0) {
    groups.index[groups.count++] = selection;
  } else if (m == Member::kReadAnlg) {
    for (int ch = 0; ch < 8; ++ch) groups.index[groups.count++] = ch;
  } else {
    for (int k = 0; k < reader.NprobesInFile; ++k) groups.index[groups.count++] = reader.ProbesInFile[k];
  }
  std::int64_t current = first;
  Stop stop = Stop::kDone;
  switch (m) {
    case Member::kReadSpd:
      stop = ExportSamples(jexlines::VelocityGroups(reader, groups, vel_scale_fact), reader, out, con, first, last,
                           time, time_step, &current);
      break;
    case Member::kReadEcho:
    case Member::kReadQual:
      stop = ExportSamples(jexlines::ByteGroups(reader, groups, m == Member::kReadEcho ? jexdat::kAmp : jexdat::kCm),
                           reader, out, con, first, last, time, time_step, &current);
      break;
    case Member::kReadSig:
      stop = ExportSamples(jexlines::ByteGroups::SignalToNoise(reader, groups), reader, out, con, first, last, time,
                           time_step, &current);
      break;
    case Member::kReadAux:
      stop = ExportSamples(jexlines::AuxGroups(reader, groups), reader, out, con, first, last, time, time_step,
                           &current);
      break;
    case Member::kReadAnlg:
      stop = ExportSamples(jexlines::AnalogGroups(reader, groups), reader, out, con, first, last, time, time_step,
                           &current);
      break;
  }
  if (stop != Stop::kDone) con.UpdateCounter(current);
  if (stop == Stop::kReadError) {
    PrintReadError(con, data_name);
    out.Discard();
    return EndWithPrompt(con);
  }
  if (stop == Stop::kWriteError) {
    PrintWriteError(con, output_name);
    out.Discard();
    return EndWithPrompt(con);
  }
  if (stop == Stop::kEndOfFile) return EndOfFile(con, out, output_name, current - first);
  if (!out.Commit()) {
    PrintWriteError(con, output_name);
    return EndWithPrompt(con);
  }
  con.Printf("\n\n\n<DONE>.  A total of %lld samples have been extracted",
             static_cast<long long>(last - first + 1));
  return 0;
}

}  // namespace jexexport
