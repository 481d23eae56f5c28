// LOGFETCH and the instrument as two programs on a real pseudo-terminal, on the real
// clock: the instrument's own executable serves the terminal, LOGFETCH opens its other
// end as COM1. No break passes, so the instrument wakes on the first carriage return and
// the power-down's wake-up fails, which LOGFETCH reports and still ends with 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "programs/recorder/tests/logfetch_run.h"
#include "test_support/program_exec.h"

namespace recorder_test {
namespace {

// The instrument's program, started with `options`; gives the path it serves.
class InstrumentProcess {
 public:
  explicit InstrumentProcess(const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      testsupport::ExecProgram(INSTRUMENT_EXE, options, {}, 127);
    }
    ::close(out[1]);
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') path_ += c;
    ::close(out[0]);
  }
  ~InstrumentProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  const std::string& path() const { return path_; }

 private:
  pid_t pid_ = -1;
  std::string path_;
};

TEST(LogfetchOverPty, ListAndDownloadFromTheInstrumentsProgram) {
  // A banner well after LOGFETCH's two seconds of waiting and break, on a busy machine too.
  const std::vector<std::string> options = {"files=2", "size=2000", "seed=11", "banner-delay=4000"};
  InstrumentProcess instrument(options);
  ASSERT_EQ(instrument.path().rfind("/dev/pts/", 0), 0u) << instrument.path();

  LogfetchUser user("peer=instrument files=2 size=2000 seed=11", false);
  // At 9600 throughout: on the real clock a slow build (the sanitizers) cannot take
  // 115200 baud through the simulated UART's one-character receiver without overruns.
  const LogfetchRun r = user.Run({"1", "9600", "9600"}, "<shot list.txt> <Space> <Down> <Space> <F3> \"OUT\" <Enter> <Esc>",
                                 {"PCSIM_COM1=" + instrument.path()});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(r.output.find("WARNING: Could not place system in SLEEP mode.") != std::string::npos) << r.output;
  EXPECT_TRUE(user.Shot("list.txt").find("DEP0002") != std::string::npos);
  EXPECT_EQ(user.File("OUT/DEP0001.JXR"), user.Contents(0));
  EXPECT_EQ(user.File("OUT/DEP0002.JXR"), user.Contents(1));
}

}  // namespace
}  // namespace recorder_test
