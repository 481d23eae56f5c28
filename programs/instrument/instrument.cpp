// The simulated self-contained instrument on a pseudo-terminal: prints the path of the
// terminal on standard output and serves the instrument there until interrupted.
//
//   instrument [baud=9600] [files=N|NAME:SIZE,...] [fault=ITEM,...] ...
//
// The options are those of a `comN peer=instrument` entry (platform/instrument/
// instrument_settings.h). A pseudo-terminal carries no break, so here the instrument
// wakes on the first byte (wake=byte) and sends its banner 2500 ms later
// (banner-delay=2500), after LOGFETCH's own second of waiting and second of break.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/instrument/instrument_pty.h"
#include "platform/machine.h"

namespace {

std::atomic<bool> g_stop{false};

void Stop(int) { g_stop = true; }

}  // namespace

int main(int argc, char** argv) {
  std::string words = "instrument wake=byte banner-delay=2500";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strchr(argv[i], '=') == nullptr) {
      std::printf("usage: instrument [NAME=VALUE ...]  (the options of a peer=instrument entry)\n");
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 1;
    }
    words += ' ';
    words += argv[i];
  }
  std::string error;
  const pc::MachineDescription description = pc::MachineDescription::Parse(words, &error);
  std::optional<pc::instrument::InstrumentSettings> settings;
  if (error.empty()) {
    pc::DescriptionEntry options = description.entries().front();
    options.keyword.clear();  // messages name the program, not an entry
    options.line = 0;
    settings = pc::instrument::ParseInstrumentSettings(options, &error);
  }
  if (!settings) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<pc::instrument::InstrumentPty> pty = pc::instrument::InstrumentPty::Open(&error);
  if (!pty) {
    std::fprintf(stderr, "instrument: cannot make a pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  pc::Machine machine(std::make_unique<pc::RealClock>(), pc::MachineDescription{});
  pc::instrument::RecorderInstrument instrument(machine, *pty, std::move(*settings));
  std::printf("%s\n", pty->far_end().c_str());
  std::fflush(stdout);
  return pty->Serve(machine, instrument, g_stop);
}
