// The definition files of the acquisition program's start-up, from a bundle
// (test_support/fuzz/fuzz_input.h) whose head is the program's option word ("-cp"):
// JEXPROBE.DEF with the configuration files it names (or, under option c, the USERCONF
// text files), JEXPROC.SYS (option p), JEXFILE.DEF and JEXSROUT.DEF. Each loader either
// takes what it reads or refuses with one numbered error in the error text; what it
// takes is usable.
#include <cstdint>
#include <cstring>
#include <string>

#include "drivers/errors/jex_err_msg.h"
#include "probe/jex_io_errors.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "test_support/fuzz/fuzz_input.h"

namespace {

// A refusal: 1 with one error entry, its number one of the file errors.
void CheckRefusal(const char* loader) {
  if (strnlen(JexErrMsg, kJexErrMsgSize) >= kJexErrMsgSize) kelfuzz::Fail("%s: error text unterminated", loader);
  if (std::strstr(JexErrMsg, "*** JEX Error (") == nullptr) kelfuzz::Fail("%s: refused without a message", loader);
  if (JexErrNum < kJexCannotOpen || JexErrNum > kJexDuplicated)
    kelfuzz::Fail("%s: refused with error %d", loader, JexErrNum);
}

// Runs a loader with an empty error text; on a refusal checks its message.
bool Loads(int (*loader)(), const char* name) {
  ClearJexErrMsg();
  JexErrNum = 0;
  const int result = loader();
  if (result != 0 && result != 1) kelfuzz::Fail("%s returned %d", name, result);
  if (result == 1) CheckRefusal(name);
  return result == 0;
}

// The first word of JEXFILE.DEF's first line becomes a path that the loader creates a
// file at: inputs whose prefix leaves the scratch directory are dropped.
bool PrefixConfined(const kelfuzz::Bundle& bundle) {
  for (const kelfuzz::BundleFile& f : bundle.files) {
    std::string upper = f.name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper != "JEXFILE.DEF") continue;
    const std::string line = f.bytes.substr(0, f.bytes.find('\n'));
    const auto words = kelfuzz::Words(line);
    if (!words.empty() && !kelfuzz::ConfinedDosName(words[0])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const kelfuzz::Bundle bundle = kelfuzz::SplitBundle(data, size);
  if (!PrefixConfined(bundle)) return 0;
  const kelfuzz::Scratch scratch;
  if (!kelfuzz::WriteBundleFiles(bundle)) return 0;
  ClearJexFlags();
  for (const std::string& word : kelfuzz::Words(bundle.head)) GetJexFlags(word.c_str());
  std::strcpy(UserConfFile, "USERCONF.PRO");

  if (Loads(LoadJexProbeDefAndConf, "LoadJexProbeDefAndConf")) {
    int loaded = 0;
    for (const JexConfType& conf : JexConf) {
      if (conf.FileNbytes == 0) continue;
      ++loaded;
      KEL_FUZZ_CHECK(JexConfIsUsable(conf), "a loaded configuration is usable");
    }
    KEL_FUZZ_CHECK(loaded > 0, "a definition that loads names a probe");
  }
  if (Loads(LoadJexProcPar, "LoadJexProcPar"))
    KEL_FUZZ_CHECK(JexProc.BoundaryNsamp <= kMaxBoundaryNsamp, "boundary samples fit the profile buffers");
  if (Loads(LoadDataRecordingDef, "LoadDataRecordingDef")) {
    KEL_FUZZ_CHECK(static_cast<int>(strnlen(DataFilePrefix, sizeof DataFilePrefix)) <= kMaxRecordingPrefix,
                   "the prefix leaves room for the file names");
    KEL_FUZZ_CHECK(DataFilePartition == 0 || (DataFilePartition == 1 && MaxDataFileSize >= 100 * 1024),
                   "partition and size");
  }
  if (Loads(LoadSerialOutputDef, "LoadSerialOutputDef"))
    KEL_FUZZ_CHECK((OutputPort == 1 || OutputPort == 2) && (OutputFormat == 0 || OutputFormat == 1),
                   "port and format");
  return 0;
}
