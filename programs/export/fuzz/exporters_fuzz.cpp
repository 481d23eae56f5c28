// The seven export programs in process, on the files and the command line of a bundle
// (test_support/fuzz/fuzz_input.h): the head is the command line, its first word the
// program (READHDR, READAUX, READSIG, READSPD, READECHO, READANLG, READQUAL in any case).
//
//     READSPD DEMO OUT ALL 1 20
//     @@ DEMO.JEX
//     ...
//     @@ OUT.VEL
//     an earlier output
//
// An earlier output of the name the run would write is made when the bundle brings none.
// A run that ends with status 1 leaves every file as it was and adds none; one that ends
// with 0 changes or adds at most one file, its output.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "programs/export/jexread/config_report.h"
#include "programs/export/jexread/console.h"
#include "programs/export/jexread/export_common.h"
#include "programs/export/jexread/options.h"
#include "programs/export/jexread/sample_export.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

using jexport::Member;

struct Program {
  const char* name;
  bool report;  // READHDR
  Member member;
};

constexpr Program kPrograms[] = {
    {"READHDR", true, Member::kReadAux},   {"READAUX", false, Member::kReadAux},
    {"READSIG", false, Member::kReadSig},  {"READSPD", false, Member::kReadSpd},
    {"READECHO", false, Member::kReadEcho}, {"READANLG", false, Member::kReadAnlg},
    {"READQUAL", false, Member::kReadQual},
};

const Program* FindProgram(const std::string& word) {
  const std::string upper = jexport::UpperCase(word);
  for (const Program& p : kPrograms)
    if (upper == p.name) return &p;
  return nullptr;
}

// Files that differ between two snapshots, and those only in `after`.
int Changes(const kelfuzz::Tree& before, const kelfuzz::Tree& after) {
  int changed = 0;
  for (const auto& [name, bytes] : after) {
    const auto it = before.find(name);
    if (it == before.end() || it->second != bytes) ++changed;
  }
  return changed;
}

bool NoneRemoved(const kelfuzz::Tree& before, const kelfuzz::Tree& after) {
  for (const auto& entry : before)
    if (!after.contains(entry.first)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelfuzz::Bundle bundle = kelfuzz::SplitBundle(data, size);
  std::vector<std::string> words = kelfuzz::Words(bundle.head);
  if (words.empty()) return 0;
  const Program* program = FindProgram(words[0]);
  if (program == nullptr) return 0;
  for (const std::string& w : words)
    if (!kelfuzz::ConfinedDosName(w)) return 0;

  const kelfuzz::Scratch scratch;
  if (!kelfuzz::WriteBundleFiles(bundle)) return 0;
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  // The output a run would write, as the program reads its command line.
  std::string output;
  if (program->report) {
    const auto parsed = jexport::ParseReportArgs(argc, argv.data());
    if (parsed.command == jexport::Command::kRun) output = parsed.options.report_name;
  } else {
    const auto parsed = jexport::ParseExportArgs(program->member, argc, argv.data());
    if (parsed.command == jexport::Command::kRun) output = parsed.options.output_name;
  }
  std::error_code ec;
  if (!output.empty() && !std::filesystem::exists(jexport::HostPath(output), ec))
    (void)kelfuzz::WriteFile(jexport::HostPath(output), "an earlier output\r\n");

  const kelfuzz::Tree before = kelfuzz::Snapshot();
  std::string text;
  int status;
  {
    jexport::Console con([&text](std::string_view s) { text.append(s); }, false, [] { return 0.0; });
    status = program->report ? jexport::RunReadHdr(argc, argv.data(), con)
                             : jexport::RunSampleExporter(program->member, argc, argv.data(), con);
    con.Flush();
  }
  const kelfuzz::Tree after = kelfuzz::Snapshot();

  KEL_FUZZ_CHECK(status == 0 || status == 1, "exit status");
  KEL_FUZZ_CHECK(NoneRemoved(before, after), "no file removed");
  if (status == 1)
    KEL_FUZZ_CHECK(Changes(before, after) == 0, "a refused run leaves every file as it was");
  else
    KEL_FUZZ_CHECK(Changes(before, after) <= 1, "a run writes its output only");
  KEL_FUZZ_CHECK(text.find('\0') == std::string::npos, "console text");
  return 0;
}
