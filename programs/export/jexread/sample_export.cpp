/*
 * Runs one of the six exporters from command line to exit code. RunSampleExporter parses the
 * arguments and hands a valid request to RunSampleExport, which opens both files, checks the
 * header, prints the summary and seeks to the first sample. ExportMember then picks the column
 * formatter, and ExportSamples turns records in the stream's buffer into lines in the output's
 * buffer. A Stop value brings the outcome back and decides whether the output is committed or
 * discarded.
 */
#include "programs/export/jexread/sample_export.h"

#include <cstdint>
#include <optional>
#include <string>

#include "programs/export/jexread/export_common.h"
#include "programs/export/jexread/sample_lines.h"

namespace jexport {
namespace {

// How the sample loop ended. kDone and kEndOfFile both lead to a commit; the two errors discard
// the output.
enum class Stop { kDone, kEndOfFile, kReadError, kWriteError };

// Writes the lines of samples first to last, from the reader's position, reading many
// records at a time. The counter is updated once for each run of records read, to the
// number of the last one; *current is where the export stopped (last when done).
template <class Groups>
Stop ExportSamples(const Groups& groups, JexReader& r, SafeOutputFile& out, Console& con,
                   std::int64_t first, std::int64_t last, double time, double time_step,
                   std::int64_t* current) {
  LineFrame frame(r);
  const auto record = static_cast<std::size_t>(r.SampleLength);
  std::int64_t next = first;
  char* p = out.Space(kMaxLineBytes);
  if (p == nullptr) {
    *current = next;
    return Stop::kWriteError;
  }
  // Last place where a line of kMaxLineBytes still fits. The buffer is not reallocated while the
  // file is open, so this stays right after a flush.
  const char* limit = out.SpaceEnd() - kMaxLineBytes;
  while (next <= last) {
    std::size_t count = 0;
    // The request is capped at the samples still wanted: for 100 to 300 the first call asks for up
    // to 201 records, may get fewer, and the loop asks again for the rest.
    const std::uint8_t* rec = r.FpJex.NextRecords(record, static_cast<std::size_t>(last - next + 1), &count);
    if (rec == nullptr) {
      // Lines are written straight into the buffer, so the output does not know of them until
      // Advance; without it the lines since the last Advance would be missing from the commit.
      out.Advance(p);
      *current = next;
      return r.FpJex.error() ? Stop::kReadError : Stop::kEndOfFile;
    }
    for (std::size_t i = 0; i < count; ++i, rec += record) {
      // Advance has to come before Space, which judges the room left by used_; with less than a
      // line free it flushes and gives the start of the buffer again.
      if (p > limit) {
        out.Advance(p);
        p = out.Space(kMaxLineBytes);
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
int EndOfFile(Console& con, SafeOutputFile& out, const std::string& output_name,
              std::int64_t samples) {
  // Commit precedes the message, so success is reported only once the file is in place. Reaching
  // the end is a normal result and gives 0, since the default last sample is 999999999.
  if (!out.Commit()) {
    PrintWriteError(con, output_name);
    return EndWithPrompt(con);
  }
  con.Printf("\n\n\n<END OF FILE> found after %lld samples have been extracted",
             static_cast<long long>(samples));
  return 0;
}

// The failures after the files are open and before the first line; each prompts and
// gives 1. An output that no byte has reached is left as a refused run leaves it.
std::optional<int> RefuseHeader(const ExportOptions& o, JexReader& reader, SafeOutputFile& out, Console& con) {
  const int header = reader.ReadJexConf();
  if (header == kReadError) {
    PrintReadError(con, o.data_name);
    out.Discard();
    return EndWithPrompt(con);
  }
  if (header != kReadOk) {
    PrintIncompleteHeader(con, o.data_name);
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }
  const char* refusal = nullptr;
  // Either kind of record is enough for READAUX; it is refused only when both flags are 0.
  if (o.member == Member::kReadAux && !reader.RecordCompDat && !reader.RecordSensorDat)
    refusal = "\n\n*** ERROR: Data File DOES NOT contain Heading/Pitch/Roll/Temp/Press Data";
  if (o.member == Member::kReadAnlg && !reader.RecordADDat) refusal = "\n\n*** ERROR: Data File DOES NOT contain A/D Data";
  if (refusal != nullptr) {
    con.Print(refusal);
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }
  // Has to pass before RunSampleExport divides by UserSetup.SR to get the time step.
  if (!SamplingRateUsable(reader)) {
    PrintBadSamplingRate(con, reader);
    out.AbandonEmpty();
    return EndWithPrompt(con);
  }
  // READANLG is exempt because its selection is a channel, not a slot with a ProbeStatus entry.
  if (o.member != Member::kReadAnlg && o.selection != kAllSlots && !reader.SlotPresent(o.selection)) {
    con.Printf("\n\n*** ERROR: Cannot find data for probe: %d ***", o.selection);
    out.AbandonEmpty();
    return EndWithHintLines(con, Info(o.member).name);
  }
  return std::nullopt;
}

void PrintSummary(const ExportOptions& o, const JexReader& reader, Console& con) {
  con.Printf("\n\n Extracting data from JEX file ------> %s", o.data_name.c_str());
  con.Print(Info(o.member).summary);
  con.Print(o.output_name);
  if (o.member == Member::kReadAnlg) {
    con.Print("\n Extracting data for A/D channel(s) -> ");
    if (o.selection != kAllSlots)
      con.Printf("%2d", o.selection);
    else
      con.Print(" 0, 1, 2, 3, 4, 5, 6, 7");
  } else {
    con.Print("\n Extracting data for JEX probe(s) ---> ");
    if (o.selection != kAllSlots) {
      con.Printf("%2d", o.selection);
    } else {
      // The comma goes after every entry but the last: slots 0 and 2 print as ' 0, 2'.
      for (int k = 0; k < reader.NprobesInFile; ++k)
        con.Printf(k + 1 < reader.NprobesInFile ? "%2d," : "%2d", reader.ProbesInFile[k]);
    }
  }
  con.Printf("\n First Sample to extract ------------> %lld", static_cast<long long>(o.first));
  con.Printf("\n Last  Sample to extract ------------> %lld", static_cast<long long>(o.last));
  con.Print("\n");
}

// The slots (READANLG: the channels) whose groups each line holds.
Selection GroupsOf(const ExportOptions& o, const JexReader& reader) {
  Selection groups;
  if (o.selection != kAllSlots) {
    groups.index[groups.count++] = o.selection;
  } else if (o.member == Member::kReadAnlg) {
    for (int ch = 0; ch < 8; ++ch) groups.index[groups.count++] = ch;
  } else {
    // Follows ProbesInFile, so GetProbesInFile must have run; the groups then stand in the order
    // the summary lists.
    for (int k = 0; k < reader.NprobesInFile; ++k) groups.index[groups.count++] = reader.ProbesInFile[k];
  }
  return groups;
}

// The member's columns, with every value the header fixes worked out before the loop.
Stop ExportMember(const ExportOptions& o, JexReader& r, SafeOutputFile& out, Console& con, double time,
                  double time_step, std::int64_t* current) {
  const Selection s = GroupsOf(o, r);
  // The formatter's type is a template argument, so the switch on the member runs once per export
  // and not for each line.
  const auto run = [&](const auto& groups) {
    return ExportSamples(groups, r, out, con, o.first, o.last, time, time_step, current);
  };
  switch (o.member) {
    case Member::kReadSpd: return run(VelocityGroups(r, s, r.UserSetup.UN == 0 ? 100.0f : 3.28084f));
    case Member::kReadEcho: return run(ByteGroups(r, s, jexdat::kAmp));
    case Member::kReadQual: return run(ByteGroups(r, s, jexdat::kCm));
    case Member::kReadSig: return run(ByteGroups::SignalToNoise(r, s));
    case Member::kReadAux: return run(AuxGroups(r, s));
    case Member::kReadAnlg: break;
  }
  return run(AnalogGroups(r, s));
}

}  // namespace

int RunSampleExporter(Member m, int argc, const char* const* argv, Console& con) {
  const Parsed<ExportOptions> parsed = ParseExportArgs(m, argc, argv);
  switch (parsed.command) {
    case Command::kHelp:
      PrintHelp(con, m);
      WaitForUserToProceed(con);
      return 0;
    case Command::kRefuse:
      con.Print(parsed.refusal);
      return EndWithHintLines(con, Info(m).name);
    case Command::kRun: break;
  }
  return RunSampleExport(parsed.options, con);
}

int RunSampleExport(const ExportOptions& o, Console& con) {
  JexReader reader;
  if (!reader.FpJex.Open(HostPath(o.data_name))) {
    con.Printf("\n\n*** ERROR: Cannot find data file: %s ***", o.data_name.c_str());
    return EndWithHintLines(con, Info(o.member).name);
  }
  SafeOutputFile out(kOutputOptions);
  if (!out.Create(HostPath(o.output_name))) {
    con.Printf("\n\n*** ERROR: Cannot create output data file: %s ***", o.output_name.c_str());
    return EndWithHintLines(con, Info(o.member).name);
  }
  // Tests whether a refusal happened, not the exit code inside it.
  if (const std::optional<int> refused = RefuseHeader(o, reader, out, con)) return *refused;
  if (o.member != Member::kReadAnlg) reader.GetProbesInFile();
  PrintSummary(o, reader, con);

  // Every line stands at the middle of its sample interval.
  const double time_step = 1.0 / static_cast<double>(reader.UserSetup.SR);
  // With SR at 10 and first at 100 this is 99 * 0.1 + 0.05 = 9.95.
  const double time = static_cast<double>(o.first - 1) * time_step + time_step / 2.0;
  // A position past the end is accepted on a regular file; the first read then finds no record and
  // the run ends with 0 samples.
  if (!reader.FpJex.Seek(reader.SampleOffset(o.first))) return EndOfFile(con, out, o.output_name, 0);

  con.Print("\nExtracting Sample:");
  con.MarkCounter();
  std::int64_t current = o.first;
  const Stop stop = ExportMember(o, reader, out, con, time, time_step, &current);
  switch (stop) {
    case Stop::kReadError:
    case Stop::kWriteError:
      con.UpdateCounter(current);
      if (stop == Stop::kReadError)
        PrintReadError(con, o.data_name);
      else
        PrintWriteError(con, o.output_name);
      out.Discard();
      return EndWithPrompt(con);
    case Stop::kEndOfFile:
      con.UpdateCounter(current);
      // current is the first sample that was not read: starting from 100 in a file of 250 samples
      // it is 251, and 251 - 100 = 151 were extracted.
      return EndOfFile(con, out, o.output_name, current - o.first);
    case Stop::kDone:
      break;
  }
  if (!out.Commit()) {
    PrintWriteError(con, o.output_name);
    return EndWithPrompt(con);
  }
  con.Printf("\n\n\n<DONE>.  A total of %lld samples have been extracted",
             static_cast<long long>(o.last - o.first + 1));
  return 0;
}

}  // namespace jexport
