#include "programs/export/jexread/sample_export.h"

#include <cstdint>
#include <string>

#include "programs/export/jexread/args.h"
#include "programs/export/jexread/export_common.h"
#include "programs/export/jexread/fixed_format.h"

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

// One output line, the leading line end included (CR LF: the file is DOS text).
class LineWriter {
 public:
  LineWriter(Member m, const JexReader& r, int selection, double vel_scale)
      : m_(m), r_(r), selection_(selection), vel_scale_(vel_scale) {}

  char* Put(char* p, double time) const {
    *p++ = '\r';
    *p++ = '\n';
    p = jexfmt::PutFixedT<12, 3>(p, time);
    p = jexfmt::PutUnsignedT<4>(p, static_cast<std::uint16_t>(r_.EventCounter));
    if (m_ == Member::kReadAnlg) {
      if (selection_ >= 0) return Channel(p, selection_);
      for (int ch = 0; ch < 8; ++ch) p = Channel(p, ch);
      return p;
    }
    if (selection_ >= 0) return Slot(p, selection_);
    for (int k = 0; k < r_.NprobesInFile; ++k) p = Slot(p, r_.ProbesInFile[k]);
    return p;
  }

 private:
  char* Channel(char* p, int ch) const {
    p = jexfmt::PutUnsignedT<2>(p, static_cast<std::uint32_t>(ch));
    return jexfmt::PutUnsignedT<6>(p, static_cast<std::uint16_t>(r_.JexADDat[ch]));
  }

  char* Slot(char* p, int slot) const {
    p = jexfmt::PutUnsignedT<2>(p, static_cast<std::uint32_t>(slot));
    const JexDatType& d = r_.JexDat[slot];
    switch (m_) {
      case Member::kReadSpd:
        for (int i = 0; i < 3; ++i)
          p = jexfmt::PutFixedT<10, 4>(p, static_cast<double>(d.XYZVel[i]) * vel_scale_);
        break;
      case Member::kReadEcho:
        for (int i = 0; i < 3; ++i) p = jexfmt::PutUnsignedT<4>(p, d.Amp[i]);
        break;
      case Member::kReadQual:
        for (int i = 0; i < 3; ++i) p = jexfmt::PutUnsignedT<4>(p, d.Cm[i]);
        break;
      case Member::kReadSig:
        for (int i = 0; i < 3; ++i) {
          const int amp = d.Amp[i];
          const int noise = r_.JexCtl[slot].NoiseLevel[i];
          const unsigned snr = amp > noise ? static_cast<unsigned>((amp - noise) * 0.43) : 0u;
          p = jexfmt::PutUnsignedT<4>(p, snr);
        }
        break;
      case Member::kReadAux: {
        if (r_.RecordCompDat) {
          const CompDatType& c = r_.CompDat[slot];
          p = jexfmt::PutFixedT<8, 1>(p, c.Heading * 0.1);
          p = jexfmt::PutFixedT<8, 1>(p, c.Pitch * 0.1);
          p = jexfmt::PutFixedT<8, 1>(p, c.Roll * 0.1);
        }
        if (r_.RecordSensorDat) {
          const SensorDatType& s = r_.SensorDat[slot];
          p = jexfmt::PutFixedT<7, 2>(p, s.Temp * 0.01);
          const double press = static_cast<double>(s.Press) * static_cast<double>(r_.PressScale) +
                               static_cast<double>(r_.PressOffset);
          p = jexfmt::PutFixedT<9, 3>(p, press);
        }
        break;
      }
      case Member::kReadAnlg:
        break;
    }
    return p;
  }

  Member m_;
  const JexReader& r_;
  int selection_;
  double vel_scale_;
};

// The longest line: eight slots of values too large for the tables' widths.
constexpr std::size_t kMaxLineBytes = 4096;

// The end-of-file message: the output is complete as far as the file went.
int EndOfFile(jexcon::Console& con, jexout::SafeOutputFile& out, const std::string& output_name,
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
  jexout::SafeOutputFile out;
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
  if (header != jexread::kReadOk) return EndOfFile(con, out, output_name, 0);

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
  const LineWriter line(m, reader, selection, static_cast<double>(vel_scale_fact));
  for (std::int64_t current = first; current <= last; ++current) {
    con.UpdateCounter(current);
    const int got = reader.ReadJexSample(reader.SampleLength);
    if (got == jexread::kReadError) {
      PrintReadError(con, data_name);
      out.Discard();
      return EndWithPrompt(con);
    }
    if (got != jexread::kReadOk) return EndOfFile(con, out, output_name, current - first);
    char* const space = out.Space(kMaxLineBytes);
    if (space == nullptr || !out.Advance(line.Put(space, time))) {
      PrintWriteError(con, output_name);
      out.Discard();
      return EndWithPrompt(con);
    }
    time += time_step;
  }
  if (!out.Commit()) {
    PrintWriteError(con, output_name);
    return EndWithPrompt(con);
  }
  con.Printf("\n\n\n<DONE>.  A total of %lld samples have been extracted",
             static_cast<long long>(last - first + 1));
  return 0;
}

}  // namespace jexexport
