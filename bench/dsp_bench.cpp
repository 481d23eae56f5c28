// Velocity collection on eight simulated KelPc cards in real time.
//
//   dsp_bench [--seconds N] [--rate HZ]
//
// A machine with eight laboratory probes (the reference probe of the fixtures, default
// water) and the real clock: the probe control adjusts them as the acquisition program
// does (noise, reference DACs, boundary, lags), sets up velocity collection at the
// sampling rate (default 100 per second) and starts the cards; the host then reads every
// ensemble of every card for N seconds (default 10), sleeping 5 ms whenever a poll of the
// master card's data-ready bit finds none (half an ensemble at 100 per second; a card's
// ring holds 256). The benchmark prints the ensembles read, the CPU share of
// one core the whole process used meanwhile (the cards' DSP programs and water and the
// host's ensemble reading; on the real clock a port access adds no bus time of its
// own), and the ensembles lost (overwritten in a card's ring before the host read them, or a card
// that did not signal data ready in time).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/machine.h"
#include "probe/boundary.h"
#include "probe/dsp_control.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/noise_setup.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/sound_speed.h"
#include "probe/velocity_range.h"

namespace {

constexpr int kCards = 8;

double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Phase {
  double wall = 0, cpu = 0, reading = 0;
  long long reads = 0, missing = 0, lost = 0;
  long long most_waiting = 0;
};

// Reads every ensemble for `seconds`; the counts of this phase.
Phase Collect(double seconds, long long read_before[kCards]) {
  pc::Machine& m = pc::Machine::Current();
  Phase ph;
  const double wall0 = WallNow(), cpu0 = CpuNow();
  while (WallNow() - wall0 < seconds) {
    if (!DspDataIsAvailable(0)) {
      pc::delay(5);
      continue;
    }
    const double r0 = WallNow();
    const int result = GetDspData();
    ph.reading += WallNow() - r0;
    if (result != 0) {
      std::fprintf(stderr, "GetDspData failed:%s\n", JexErrMsg);
      std::exit(1);
    }
    ++ph.reads;
    for (int p = 0; p < kCards; ++p) {
      if (DspDataMissing[p]) {
        ++ph.missing;
        continue;
      }
      ++read_before[p];
      const long long waiting = pc::kelpc::FindKelDsp(m, p)->ensembles() - read_before[p];
      if (waiting > ph.most_waiting) ph.most_waiting = waiting;
      if (waiting > 255) ++ph.lost;  // the ring has 256 places
    }
  }
  ph.wall = WallNow() - wall0;
  ph.cpu = CpuNow() - cpu0;
  ph.lost += ph.missing;
  return ph;
}

void Print(const char* title, const Phase& ph) {
  std::printf("%s\n", title);
  std::printf("  ensembles read        %lld per card (%.1f per second)\n", ph.reads, ph.reads / ph.wall);
  std::printf("  CPU share of one core %.2f %%\n", 100 * ph.cpu / ph.wall);
  std::printf("    of which the host's GetDspData %.2f %%, the rest (cards, DSP programs,\n"
              "    water, the host's polling and sleeping) %.2f %%\n",
              100 * ph.reading / ph.wall, 100 * (ph.cpu - ph.reading) / ph.wall);
  std::printf("  ensembles lost        %lld\n", ph.lost);
  std::printf("  most waiting in a ring %lld of 256\n", ph.most_waiting);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  float rate = 100;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rate") == 0) rate = static_cast<float>(std::atof(argv[i + 1]));
  }

  // The machine: eight cards, the real clock.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("dsp_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path description = dir / "machine.txt";
  {
    std::ofstream out(description);
    out << "clock real\n";
    for (int p = 0; p < kCards; ++p) out << "card " << p << " probe=lab\n";
  }
  setenv("PCSIM_MACHINE", description.c_str(), 1);
  unsetenv("PCSIM_CLOCK");
  std::filesystem::current_path(dir);
  (void)pc::Machine::Current();  // built now, from the description above

  InitKelPc();
  SetDefaultJexProc();
  SetDefaultUserSetup();
  UserSetup.Ivr = 2;
  UserSetup.SR = rate;
  UserSetup.Cw = static_cast<float>(GetSoundSpeed(0, 20, 0));
  for (int p = 0; p < kProbeSlots; ++p) ProbeStatus[p] = kProbeNotPresent;
  for (int p = 0; p < kCards; ++p) {
    JexConf[p] = fixtures::LabProbeConf();
    ProbeStatus[p] = kProbeReady;
    CurrentCardMode[p] = p == 0 ? 0 : kKelPcSlave;
  }
  SetProbeClockFrequencies(JexConf[0].ProbeType);

  const double t0 = WallNow();
  SetJexParameters_1();
  if (GetNoiseLevelAndCsSettings() != 0 || (SetDesiredJexLags(), GetBoundAndAdjustLags()) != 0) {
    std::fprintf(stderr, "probe adjustment failed:%s\n", JexErrMsg);
    return 1;
  }
  SetJexParameters_2();
  std::int16_t beam_delay = 0;
  for (int p = 0; p < kCards; ++p) beam_delay = std::max(beam_delay, JexCtl[p].BeamDelay);
  JexSys.TimePerSample = 1 / rate;
  JexSys.RamCyclesPerPing = static_cast<std::uint16_t>(6 * beam_delay + 1);
  JexSys.RamCyclesPerEns = static_cast<std::int32_t>(2 * RAM_FREQUENCY / rate + 0.5);
  if (InitializeDataCollection(0) != 0) {
    std::fprintf(stderr, "set-up failed:%s\n", JexErrMsg);
    return 1;
  }
  LastEnsSeqNum = 0;
  StartDataCollection();
  std::printf("dsp_bench: %d laboratory probes, %.0f ensembles per second, %.0f s\n", kCards, rate, seconds);
  std::printf("  probe adjustment and set-up took %.2f s; lag %d, %d pings of %d cycles per ensemble\n",
              WallNow() - t0, JexCtl[0].Lag[0], static_cast<int>(JexSys.RamCyclesPerEns / JexSys.RamCyclesPerPing),
              JexSys.RamCyclesPerPing);

  long long read[kCards] = {};
  Print("eight cards, the host reading every ensemble:", Collect(seconds, read));

  for (int p = 0; p < kCards; ++p) ResetKelPc(p);
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return 0;
}
