// Runs the built logfetch as a user does: in a directory of its own, on a machine
// description (the simulated instrument on COM1, usually on the virtual clock), with a
// key script, its standard output captured; screenshots the script takes are read back.
#pragma once

#include <string>
#include <vector>

#include "platform/instrument/instrument_settings.h"
#include "platform/instrument/recorder_card.h"
#include "platform/machine_description.h"
#include "test_support/program_run.h"
#include "test_support/temp_dir.h"

namespace recorder_test {

struct LogfetchRun {
  int status = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

class LogfetchUser {
 public:
  // `com1` is the words of COM1's entry after its keyword ("peer=instrument files=3").
  explicit LogfetchUser(std::string com1, bool virtual_clock = true)
      : com1_(std::move(com1)), virtual_clock_(virtual_clock) {}

  // Runs logfetch with `args`; `env` adds variables of its environment ("NAME=VALUE").
  LogfetchRun Run(const std::vector<std::string>& args, const std::string& keys,
                  std::vector<std::string> env = {}) {
    dir.Write("machine.txt", std::string(virtual_clock_ ? "clock virtual\n" : "") + "com1 " + com1_ + "\n");
    dir.Write("keys.txt", keys + "\n");
    env.push_back("PCSIM_MACHINE=" + (dir / "machine.txt"));
    env.push_back("PCSIM_KEYS=" + (dir / "keys.txt"));
    env.push_back(std::string("PCSIM_CLOCK=") + (virtual_clock_ ? "virtual" : "real"));
    const testsupport::ProgramRun r =
        testsupport::RunProgram(LOGFETCH_EXE, args, dir.path().string(), {.env = env, .stdin_text = ""});
    return {r.status, r.console, r.errors};
  }
  // A screenshot the key script took: the 25 rows of text.
  std::string Shot(const std::string& name) {
    const std::string all = dir.Read(name);
    return all.substr(0, all.find("\n\n"));
  }
  std::string File(const std::string& relative) { return dir.Read(relative); }
  bool Exists(const std::string& relative) { return std::filesystem::exists(dir / relative); }

  // The recorder the entry describes, to compare downloads with.
  pc::instrument::RecorderCard Recorder() const {
    const pc::MachineDescription d = pc::MachineDescription::Parse("com1 " + com1_, nullptr);
    return pc::instrument::RecorderCard(*pc::instrument::ParseInstrumentSettings(d.entries().front(), nullptr));
  }
  std::string Contents(std::size_t i) const {
    const auto card = Recorder();
    const auto bytes = card.Contents(card.files().at(i));
    return std::string(bytes.begin(), bytes.end());
  }

  testsupport::TempDir dir;

 private:
  std::string com1_;
  bool virtual_clock_;
};

}  // namespace recorder_test
