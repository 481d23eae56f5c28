// The fdq executable as a user runs it from a shell (key script in PCSIM_KEYS, headless,
// the built-in machine): its recording read by the export programs, a disk that fills
// up during a run and at its end, the error text of a failure before graphics, and the
// serial output on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "programs/acquisition/serial_output.h"
#include "programs/acquisition/tests/fdq_fixture.h"
#include "test_support/program_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramOptions;
using testsupport::ProgramRun;
using testsupport::RunProgram;

const std::string kStop = "<A-F10> <Right> <Enter>";

class FdqProgram : public fdq_testing::FdqTest {
 protected:
  ProgramRun Fdq(const std::string& options, const std::string& keys, long file_size_limit = -1) {
    Write("keys.txt", keys);
    ProgramOptions o;
    o.env = {"PCSIM_VIDEO=headless", "PCSIM_CLOCK=virtual", "PCSIM_KEYS=" + (dir().path() / "keys.txt").string()};
    o.stdin_text = "";
    o.file_size_limit = file_size_limit;
    return RunProgram(FDQ_EXE, {options}, dir().path().string(), o);
  }
  static std::string Exe(const char* name) { return std::string(EXPORT_PROGRAM_DIR) + "/" + name; }
  // Lines with something on them (the tables begin with a line end).
  static int Lines(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find_first_not_of(" \r") != std::string::npos;
    return n;
  }
};

TEST_F(FdqProgram, ARecordingThatTheExportProgramsRead) {
  Write("JEXFILE.DEF", "EX HOURLY\r\n");
  SaveUser([](UserSetupType& u) { u.AdOn = 1; });
  const ProgramRun run = Fdq("-gfu", fdq_testing::WaitMs(2000) + "<F7> " + fdq_testing::WaitMs(1000) + kStop);
  ASSERT_EQ(run.status, 0) << run.console << run.errors;
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 1u);
  const std::size_t samples = Read(files[0])->samples.size();
  ASSERT_GT(samples, 20u);
  const std::string base = files[0].substr(0, files[0].size() - 4);

  const ProgramRun hdr = RunProgram(Exe("readhdr"), {base, "REPORT"}, dir().path().string());
  ASSERT_EQ(hdr.status, 0) << hdr.console;
  const std::string report = dir().Read("REPORT.CTL");
  EXPECT_NE(report.find("Probe 0 - Serial Number:  L0471"), std::string::npos) << report;
  char count[64];
  std::snprintf(count, sizeof count, "# of Samples in File ---- %10zu", samples);
  EXPECT_NE(report.find(count), std::string::npos) << report;
  EXPECT_NE(report.find("A/D Data ----------------     PRESENT"), std::string::npos) << report;

  const std::string last = std::to_string(samples);
  const ProgramRun spd = RunProgram(Exe("readspd"), {base, "VEL", "ALL", "1", last}, dir().path().string());
  ASSERT_EQ(spd.status, 0) << spd.console;
  EXPECT_EQ(Lines(dir().Read("VEL.VEL")), static_cast<int>(samples));
  const ProgramRun anlg = RunProgram(Exe("readanlg"), {base, "AD", "1", "1", last}, dir().path().string());
  ASSERT_EQ(anlg.status, 0) << anlg.console;
  EXPECT_EQ(Lines(dir().Read("AD.A_D")), static_cast<int>(samples));
}

// A record is 20 bytes (one probe, no analog words) behind a 578-byte header; the buffer
// goes to disk in runs of 76 records (1520 bytes).
constexpr long kHeader = 578, kFlush = 76 * 20;

TEST_F(FdqProgram, ADiskThatFillsDuringTheRunKeepsWhatWasWrittenAndEndsWithOne) {
  Write("JEXFILE.DEF", "DF HOURLY\r\n");
  const long limit = kHeader + 2 * kFlush + 700;  // the third flush does not fit
  const ProgramRun run = Fdq("-gfu", fdq_testing::WaitMs(60000) + kStop, limit);
  EXPECT_EQ(run.status, 1) << run.console << run.errors;
  const auto files = JexFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(static_cast<long>(fs::file_size(dir().path() / files[0])), limit);
  const auto rec = Read(files[0]);
  ASSERT_EQ(rec->samples.size(), 2u * 76 + 700 / 20) << "every record that reached the disk reads back";
  EXPECT_FALSE(Exists("JEXUSER.SET")) << "the error exit saves no setup";
}

TEST_F(FdqProgram, AFinalFlushThatFailsSavesTheSetupsAndEndsWithOne) {
  Write("JEXFILE.DEF", "FF HOURLY\r\n");
  SaveDisplay([](DisplaySetupType& d) {
    d.RecordingMode = 1;
    d.SampPerRun = 100;  // one flush of 76 during the run, 24 records at the end
    d.Its = 3;
  });
  fs::remove(dir().path() / "JEXUSER.SET");
  const long limit = kHeader + kFlush + 100;
  const ProgramRun run = Fdq("-gef", "<wait 20000> <Enter>", limit);
  EXPECT_EQ(run.status, 1) << run.console << run.errors;
  EXPECT_EQ(run.console.find("*** JEX Error"), std::string::npos) << "shown on the graphics screen";
  EXPECT_TRUE(Exists("JEXUSER.SET"));
  LoadDisplaySetup();
  EXPECT_EQ(DisplaySetup.SampPerRun, 100);
  EXPECT_EQ(DisplaySetup.Its, 3);
  EXPECT_EQ(Read(JexFiles().at(0))->samples.size(), 76u + 5u);
}

TEST_F(FdqProgram, AFailureBeforeGraphicsWritesItsTextOnTheTerminal) {
  fs::remove(dir().path() / "JEXPROBE.DEF");
  const ProgramRun run = Fdq("-g", "<Enter>");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.console.find("\n\n*** JEX Error (1000): CANNOT OPEN FILE\nFile: JEXPROBE.DEF"), std::string::npos)
      << run.console;
  EXPECT_NE(run.console.find("\n\n*** JEX Error: Initializing System"), std::string::npos) << run.console;
}

// COM1 on the far end of a pseudo-terminal that the test holds open for the whole run,
// as a user's terminal program would be.
TEST_F(FdqProgram, SerialOutputOnAPseudoTerminal) {
  Write("JEXFILE.DEF", "PT HOURLY\r\n");
  Write("JEXSROUT.DEF", "1 115200 ASCII\r\n");
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string slave = ::ptsname(master);
  Write("keys.txt", fdq_testing::WaitMs(2000) + kStop);
  ProgramOptions o;
  o.env = {"PCSIM_VIDEO=headless", "PCSIM_CLOCK=virtual", "PCSIM_KEYS=" + (dir().path() / "keys.txt").string(),
           "PCSIM_COM1=" + slave};
  o.stdin_text = "";
  std::string received;
  auto drain = [&](int timeout_ms) {
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, timeout_ms) <= 0) return;
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) return;
      received.append(buf, static_cast<std::size_t>(n));
    }
  };
  const ProgramRun run = testsupport::RunProgramWith(FDQ_EXE, {"-gfou"}, dir().path().string(), o,
                                                     [&](const std::string&) { drain(1000); });
  drain(100);
  ::close(master);
  ASSERT_EQ(run.status, 0) << run.console << run.errors;
  const auto rec = Read(JexFiles().at(0));
  std::string want;
  for (std::size_t k = 0; k < rec->samples.size(); ++k) {
    char line[kSerialLineMaxBytes];
    const int n = BuildSerialAsciiLine(rec->samples[k].dat, rec->reader.JexHdr.ProbeStatus,
                                       static_cast<std::int32_t>(k), line);
    want.append(line, static_cast<std::size_t>(n));
  }
  ASSERT_GT(rec->samples.size(), 15u);
  ASSERT_GE(received.size() + 60, want.size()) << "at most the last line still on its way";
  EXPECT_EQ(received, want.substr(0, received.size()));
}

}  // namespace
