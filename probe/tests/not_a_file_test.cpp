// Every loader of the probe control, given a named pipe without a writer or a link to a
// character device in place of its file: it does not wait and does not read the device,
// and its result is the one it gives for a file that does not open.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "drivers/errors/jex_err_msg.h"
#include "platform/machine.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ScratchDir;

namespace fs = std::filesystem;

// What a loader leaves: its result, the error text, and the record it fills.
struct Outcome {
  int result = 0;
  std::string errors;
  std::string record;

  bool operator==(const Outcome&) const = default;
};

struct Loader {
  const char* file;     // the name the loader opens
  const char* before;   // a JEXPROBE.DEF to write first, or nullptr
  std::function<Outcome()> run;
};

std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

Outcome Fresh(std::function<int()> load, std::function<std::string()> record) {
  ClearJexErrMsg();
  JexErrNum = 0;
  Outcome o;
  o.result = load();
  o.errors = JexErrMsg;
  o.record = record();
  return o;
}

const Loader kLoaders[] = {
    {"JEXPROBE.DEF", nullptr,
     [] { return Fresh(LoadJexProbeDefAndConf, [] { return std::to_string(JexErrNum); }); }},
    {"X.CNF", "PROBE 0 X.CNF\r\n",
     [] {
       JexConf[0] = {};
       return Fresh(LoadJexProbeDefAndConf, [] { return Bytes(&JexConf[0].FileNbytes, sizeof JexConf[0].FileNbytes); });
     }},
    {"USERCONF.PR0", "PROBE 0\r\n",
     [] {
       UseUserConf = 1;
       std::strcpy(UserConfFile, "USERCONF.PRO");
       const Outcome o = Fresh(LoadJexProbeDefAndConf, [] { return Bytes(&JexConf[0].FileNbytes, 4); });
       UseUserConf = 0;
       return o;
     }},
    {"JEXPROC.SYS", nullptr,
     [] {
       UseUserProcPar = 1;
       SetDefaultJexProc();
       const Outcome o = Fresh(LoadJexProcPar, [] { return std::to_string(JexProc.BoundaryNsamp); });
       UseUserProcPar = 0;
       return o;
     }},
    {"JEXFILE.DEF", nullptr,
     [] { return Fresh(LoadDataRecordingDef, [] { return std::string(DataFilePrefix); }); }},
    {"JEXSROUT.DEF", nullptr,
     [] { return Fresh(LoadSerialOutputDef, [] { return std::to_string(OutputPort); }); }},
    {"JEXUSER.SET", nullptr,
     [] {
       UserSetup.Ivr = 9;
       return Fresh([] { LoadUserSetup(); return 0; },
                    [] { return std::to_string(UserSetup.Ivr) + " " + UserSetup.RF; });
     }},
    {"DISPLAY.SET", nullptr,
     [] {
       DisplaySetup.Iad = 77;
       return Fresh([] { LoadDisplaySetup(); return 0; }, [] { return std::to_string(DisplaySetup.Iad); });
     }},
};

class NotAFile : public ::testing::Test {
 protected:
  void SetUp() override { ClearJexFlags(); }
  pc::MachineScope machine_;
  ScratchDir dir_;
};

TEST_F(NotAFile, EveryLoaderRefusesAPipeAndADeviceAsAFileThatDoesNotOpen) {
  for (const Loader& l : kLoaders) {
    SCOPED_TRACE(l.file);
    const fs::path path = dir_.path() / l.file;
    if (l.before != nullptr) dir_.Write("JEXPROBE.DEF", l.before);
    fs::remove(path);
    const Outcome missing = l.run();

    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    ::alarm(20);  // a loader that waits on the pipe ends the test here
    const Outcome fifo = l.run();
    ::alarm(0);
    EXPECT_EQ(fifo, missing) << "a named pipe";

    fs::remove(path);
    fs::create_symlink("/dev/zero", path);
    ::alarm(20);
    const Outcome device = l.run();
    ::alarm(0);
    EXPECT_EQ(device, missing) << "a link to a character device";
    fs::remove(path);
  }
}

}  // namespace
