// The acquisition program at full load: FDQ with eight laboratory probes at 100 samples
// a second, recording to an automatic file, ASCII serial output at 115200 baud and the
// acquisition screen drawn headless.
//
//   fdq_bench [--minutes N] [--clock virtual|real] [--baseline S] [--cards N] [--serial on|off]
//
// FDQ runs in this process (option g: no setup menu; u: the cards are left running at
// the end) for N minutes of machine time (default 10) on a virtual clock (default) or
// the real one, stopped by its keys once the acquisition has run that long. Then the simulator goes on alone for S seconds
// of machine time (default a tenth of the run): the cards running with nobody reading
// them and COM1 kept as busy as FDQ kept it. The CPU that takes per machine second is
// the simulator's own cost (the cards' DSP programs and water, the UART and its line,
// the time model's waits), which is subtracted from the run's CPU per machine second to
// give FDQ's own share of one core. On the virtual clock machine time moves only with
// port accesses and waits, so the loss count there says that the loop reads every
// ensemble it is given; the real clock adds the host's own speed. (On the real clock the
// time model spins through waits shorter than 200 us, and a busy 115200-baud line has a
// character event every 87 us, so the whole process then takes about a core; the
// baseline takes the same.)
//
// Printed: the samples read and recorded against the ensembles the master card made
// (nothing may be lost), the serial output, and the CPU figures.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drivers/errors/jex_err_msg.h"
#include "drivers/serial/comm.h"
#include "platform/io.h"
#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/kelpc/firmware_kel.h"
#include "platform/machine.h"
#include "platform/uart/peer_line.h"
#include "probe/setup_records.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/fdq_program.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/serial_output.h"

namespace {

namespace fs = std::filesystem;
int kCards = 8;  // --cards N

double CpuNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double MachineSeconds() { return static_cast<double>(pc::Machine::Current().clock().Now()) / pc::kSecond; }

// The far end of the serial output: counts what arrives.
struct SerialSink : pc::SerialPeer {
  static inline long long bytes = 0;
  static inline long long lines = 0;
  void OnByte(std::uint8_t byte, pc::Nanos) override {
    ++bytes;
    lines += byte == '\n';
  }
};

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
  double minutes = 10, baseline = -1;
  std::string clock = "virtual";
  bool serial = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--minutes") == 0) minutes = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--clock") == 0) clock = argv[i + 1];
    else if (std::strcmp(argv[i], "--baseline") == 0) baseline = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--serial") == 0) serial = std::strcmp(argv[i + 1], "off") != 0;
    else if (std::strcmp(argv[i], "--cards") == 0) kCards = std::clamp(std::atoi(argv[i + 1]), 1, 8);
  }
  if (baseline < 0) baseline = minutes * 6;

  const fs::path dir = fs::temp_directory_path() / ("fdq_bench." + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  fs::copy_file(fs::path(KEL_SOURCE_DIR) / "probe/fixtures/lab/LAB0471.CNF", dir / "LAB0471.CNF");
  std::string probes;
  for (int p = 0; p < kCards; ++p) probes += "PROBE " + std::to_string(p) + " LAB0471.CNF\r\n";
  WriteText(dir / "JEXPROBE.DEF", probes);
  WriteText(dir / "JEXFILE.DEF", "BN HOURLY\r\n");
  WriteText(dir / "JEXSROUT.DEF", "1 115200 ASCII\r\n");
  SetDefaultUserSetup();
  UserSetup.SR = 100.0f;
  UserSetup.Ivr = 2;
  UserSetup.AdOn = 1;
  SaveUserSetup();

  std::string description = "clock " + clock + "\n";
  for (int p = 0; p < kCards; ++p) description += "card " + std::to_string(p) + " probe=lab\n";
  description += "das08 ch0=sine:0.1:2.5 ch1=const:1.25\ncom1 peer=sink\n";
  WriteText(dir / "machine.txt", description);
  setenv("PCSIM_MACHINE", (dir / "machine.txt").c_str(), 1);
  unsetenv("PCSIM_CLOCK");
  setenv("PCSIM_VIDEO", "headless", 1);
  pc::RegisterSerialPeer("sink", [](pc::Machine&, const pc::DescriptionEntry&) {
    return std::make_unique<SerialSink>();
  });
  pc::Machine& m = pc::Machine::Current();

  // The stop (Alt-F10, Right, Enter) once the acquisition has run for the given time,
  // timed from its first sample.
  pc::ResetKeyboard(pc::KeySources::kNone);
  double first_sample = -1, acquired = 0;
  bool stopped = false;
  pc::AddKeySource([&] {
    if (stopped) return;
    if (first_sample < 0) {
      if (SampleNumber > 0) first_sample = MachineSeconds();
      return;
    }
    if (MachineSeconds() - first_sample < minutes * 60) return;
    acquired = MachineSeconds() - first_sample;
    pc::PushKey(pc::NamedKeyWord(pc::NamedKey::kF10, pc::kModAlt));
    pc::PushKey(pc::NamedKeyWord(pc::NamedKey::kRight, 0));
    pc::PushKey(pc::NamedKeyWord(pc::NamedKey::kEnter, 0));
    stopped = true;
  });

  std::printf("fdq_bench: %d laboratory probe(s) at 100 samples per second, recording, %s,\n"
              "the screen headless, %.1f minutes on the %s clock\n",
              kCards, serial ? "ASCII output at 115200 baud" : "no serial output", minutes, clock.c_str());
  std::fflush(stdout);
  char arg0[] = "fdq", arg1[] = "-gfou";
  if (!serial) std::strcpy(arg1, "-gfu");
  char* args[] = {arg0, arg1, nullptr};
  const double m0 = MachineSeconds(), c0 = CpuNow();
  const int status = FdqMain(2, args);
  const double run_machine = MachineSeconds() - m0, run_cpu = CpuNow() - c0;
  const std::int64_t ensembles = pc::kelpc::FindKelDsp(m, 0)->ensembles();
  std::int64_t fewest = ensembles;
  for (int p = 1; p < kCards; ++p) fewest = std::min(fewest, pc::kelpc::FindKelDsp(m, p)->ensembles());

  long long records = 0;
  int files = 0;
  const long long record_bytes = kCards * 18 + 2 + 16, header = 324 + kCards * 254;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".JEX") continue;
    ++files;
    records += (static_cast<long long>(entry.file_size()) - header) / record_bytes;
  }

  // The simulator alone: the cards running unread, and COM1 kept as busy as FDQ kept it
  // (its transmit ring topped up with whole lines), since on the real clock the time
  // model spins through the short waits between the characters of a busy line.
  const long long sent_before = SerialSink::bytes;
  if (serial) OpenCommPort(1, 115200, 0, 8, 2, 1, 2048, 128);
  const std::string line(static_cast<std::size_t>(kCards) * 58, '0');
  const double b0 = MachineSeconds(), bc0 = CpuNow();
  while (MachineSeconds() - b0 < baseline) {
    if (serial && SerialTransmitRoom(1) >= static_cast<int>(line.size()) + 2) {
      SendCommInt(1, line.data(), static_cast<int>(line.size()));
      SendCommInt(1, "\r\n", 2);
    }
    pc::delay(5);
  }
  const double sim_rate = (CpuNow() - bc0) / (MachineSeconds() - b0);
  const double baseline_baud = (SerialSink::bytes - sent_before) * 10.0 / (MachineSeconds() - b0);
  CloseCommPort(1);

  std::printf("\nFDQ ended with status %d after %.1f s of machine time, %.1f s of them acquiring\n",
              status, run_machine, acquired);
  if (status != 0) std::printf("%s\n", JexErrMsg);
  std::printf("  samples read           %d\n", SampleNumber);
  std::printf("  records in %d file(s)   %lld\n", files, records);
  std::printf("  ensembles of the master %lld (fewest of a card %lld)\n", static_cast<long long>(ensembles),
              static_cast<long long>(fewest));
  std::printf("  samples lost           %lld (ensembles not read; on the real clock the cards go on\n"
              "                         while the run closes)\n",
              static_cast<long long>(ensembles - SampleNumber));
  std::printf("  serial output          %lld bytes, %lld whole lines of %d samples (a line is 58 bytes\n"
              "                         a probe and 2, so 115200 baud carries 1152 per second)\n",
              SerialSink::bytes, SerialSink::lines, SampleNumber);
  std::printf("  CPU, whole process     %.2f %% of one core\n", 100 * run_cpu / run_machine);
  std::printf("  CPU, simulator alone   %.2f %% (cards running unread, the line kept busy at %.0f bits/s,\n"
              "                         %.0f s)\n", 100 * sim_rate, baseline_baud, baseline);
  std::printf("  CPU, FDQ's own share   %.2f %% of one core\n", 100 * (run_cpu / run_machine - sim_rate));

  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return status;
}
