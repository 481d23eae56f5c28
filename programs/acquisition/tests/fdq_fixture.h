// FDQ run in this process as a user runs it: in a scratch directory with the reference
// laboratory probe's files, on a simulated machine with a virtual clock (COM1 wired to
// a recording peer), headless graphics, scripted keys; then the recorded files read
// back with the export programs' reader.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/kelpc/firmware_kel.h"
#include "platform/uart/tests/recording_peer.h"
#include "probe/setup_records.h"
#include "programs/acquisition/fdq_program.h"
#include "programs/export/jexread/jex_reader.h"
#include "test_support/temp_dir.h"

namespace fdq_testing {

namespace fs = std::filesystem;

// One sample record as read back.
struct Sample {
  JexDatType dat[8];
  std::int16_t event_counter;
  std::int16_t analog[8];
};

struct Recording {
  jexport::JexReader reader;  // the header as read
  std::vector<Sample> samples;
};

// About `ms` milliseconds of machine time in the acquisition loop without a key: each
// pass polls the keyboard once, and a pass that finds no data waits 5 ms.
inline std::string WaitMs(int ms) { return "<wait " + std::to_string(ms / 5) + "> "; }

class FdqTest : public ::testing::Test {
 protected:
  // The built-in machine's analog board, a laboratory card in slot 0 and COM1 on a peer.
  static constexpr const char* kMachine =
      "card 0 probe=lab\ndas08 ch0=sine:0.1:2.5 ch1=const:1.25\ncom1 peer=test\n";

  FdqTest() { setenv("PCSIM_VIDEO", "headless", 1); }

  void SetUp() override {
    unsetenv("PCSIM_SCREENSHOT");
    CopyProbeFixture("lab");
  }

  // The machine for the next run (the default one otherwise).
  void UseMachine(const std::string& description) {
    machine_.reset();
    machine_ = std::make_unique<pc::testing::PeerMachine>(description.c_str());
  }
  pc::testing::PeerMachine& machine() {
    if (!machine_) UseMachine(kMachine);
    return *machine_;
  }

  void CopyProbeFixture(const char* kind) {
    for (const auto& entry : fs::directory_iterator(fs::path(KEL_SOURCE_DIR) / "probe" / "fixtures" / kind))
      fs::copy_file(entry.path(), dir_.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  void Write(const std::string& name, const std::string& text) { dir_.Write(name, text); }

  // The setup files as FDQ keeps them, from the defaults changed by `edit`.
  template <class Edit>
  static void SaveUser(Edit edit) {
    SetDefaultUserSetup();
    edit(UserSetup);
    ASSERT_EQ(SaveUserSetup(), 0);
  }
  template <class Edit>
  static void SaveDisplay(Edit edit) {
    SetDefaultDisplaySetup();
    edit(DisplaySetup);
    ASSERT_EQ(SaveDisplaySetup(), 0);
  }

  // Runs FDQ with the option word `options` ("" for none) and the key script `keys`;
  // returns its exit status. `watcher`, when given, is polled at every keyboard test
  // (a user who acts on what the program shows).
  int Run(const std::string& options, const std::string& keys, std::function<void()> watcher = {}) {
    machine();
    pc::ResetKeyboard(pc::KeySources::kNone);
    std::string error;
    EXPECT_TRUE(pc::UseKeyScript(keys, &error)) << error;
    if (watcher) pc::AddKeySource(std::move(watcher));
    std::vector<std::string> args{"fdq"};
    if (!options.empty()) args.push_back(options);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return FdqMain(static_cast<int>(args.size()), argv.data());
  }

  // The ".JEX" files in the directory, sorted by name.
  std::vector<std::string> JexFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      if (entry.path().extension() == ".JEX" && entry.is_regular_file())
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Header and every sample of a recorded file.
  std::unique_ptr<Recording> Read(const std::string& name) const {
    auto r = std::make_unique<Recording>();
    EXPECT_TRUE(r->reader.FpJex.Open((dir_.path() / name).string())) << name;
    EXPECT_EQ(r->reader.ReadJexConf(), jexport::kReadOk) << name;
    r->reader.GetProbesInFile();
    while (r->reader.ReadJexSample(r->reader.SampleLength) == jexport::kReadOk) {
      Sample s;
      std::memcpy(s.dat, r->reader.JexDat, sizeof s.dat);
      s.event_counter = r->reader.EventCounter;
      std::memcpy(s.analog, r->reader.JexADDat, sizeof s.analog);
      r->samples.push_back(s);
    }
    return r;
  }

  pc::kelpc::KelDspFirmware& Dsp(int slot) { return *pc::kelpc::FindKelDsp(machine().machine(), slot); }
  const testsupport::ScratchDir& dir() const { return dir_; }
  bool Exists(const std::string& name) const { return fs::exists(dir_.path() / name); }

 private:
  testsupport::ScratchDir dir_;
  std::unique_ptr<pc::testing::PeerMachine> machine_;
};

}  // namespace fdq_testing
