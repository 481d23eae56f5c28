// Runs the built logfetch as a user does: in a directory of its own, on a machine
// description (the simulated instrument on COM1, usually on the virtual clock), with a
// key script, its standard output captured; screenshots the script takes are read back.
#pragma once

#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/instrument/instrument_settings.h"
#include "platform/instrument/recorder_card.h"
#include "platform/machine_description.h"
#include "programs/export/tests/run_program.h"
#include "programs/export/tests/temp_dir.h"

namespace recorder_test {

struct LogfetchRun {
  int status = -1;
  std::string output;  // standard output
};

// Sets environment variables for its lifetime.
class ScopedEnv {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = ::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        ::setenv(it->name, it->value.c_str(), 1);
      } else {
        ::unsetenv(it->name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

class LogfetchUser {
 public:
  // `com1` is the words of COM1's entry after its keyword ("peer=instrument files=3").
  explicit LogfetchUser(std::string com1, bool virtual_clock = true)
      : com1_(std::move(com1)), virtual_clock_(virtual_clock) {}

  LogfetchRun Run(const std::vector<std::string>& args, const std::string& keys) {
    fixture::WriteFile(dir / "machine.txt", std::string(virtual_clock_ ? "clock virtual\n" : "") + "com1 " + com1_ + "\n");
    fixture::WriteFile(dir / "keys.txt", keys + "\n");
    ScopedEnv env;
    env.Set("PCSIM_MACHINE", dir / "machine.txt");
    env.Set("PCSIM_KEYS", dir / "keys.txt");
    env.Set("PCSIM_CLOCK", virtual_clock_ ? "virtual" : "real");
    fixture::RunResult r = fixture::RunProgram(LOGFETCH_EXE, args, dir.path(), "");
    return {r.status, r.console};
  }
  // A screenshot the key script took: the 25 rows of text.
  std::string Shot(const std::string& name) {
    const std::string all = fixture::ReadFile(dir / name);
    return all.substr(0, all.find("\n\n"));
  }
  std::string File(const std::string& relative) { return fixture::ReadFile(dir / relative); }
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

  fixture::TempDir dir;

 private:
  std::string com1_;
  bool virtual_clock_;
};

}  // namespace recorder_test
