// A clean writer for each test: every global the data-file writer reads or keeps set to
// a known state, in a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/errors/jex_err_msg.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_state.h"
#include "test_support/temp_dir.h"

// A file that cannot be opened gives an empty vector, just as an empty file does, so a test that
// expects no bytes does not prove that the file exists.
inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearJexErrMsg();
    ClearJexFlags();
    JexHdr = {};
    std::memcpy(JexHdr.SoftVer, kJexSoftVer, sizeof JexHdr.SoftVer);
    JexSysConf = {};
    UserSetup = {};
    UserSetup.SR = 10.0f;
    // Has to follow the clearing of UserSetup, which would wipe the name again.
    SetRf("TEST.JEX");
    JexSys = {};
    JexProc = {};
    for (int slot = 0; slot < kProbeSlots; ++slot) {
      JexConf[slot] = {};
      JexCtl[slot] = {};
      JexDat[slot] = {};
      CompDat[slot] = {};
      SensorDat[slot] = {};
      ProbeStatus[slot] = kProbeNotPresent;
      JexHdr.ProbeStatus[slot] = kProbeNotPresent;
    }
    for (auto& w : JexADDat) w = 0;
    EventCounter = 0;
    RecordADDat = 0;
    DataBufferIsEmpty = 0;
    DataFilePrefix[0] = '\0';
    DataFilePartition = 0;
    MaxDataFileSize = 0;
    BytesInBuff = 0;
    BytesInFile = 0;
    FileCreationHour = 0;
    CurrentTime = {2026, 15, 6, 30, 12, 0, 0};
    ItRF = {};  // no screen: partitions redraw nothing
  }

  // Clears the whole field first, so nothing of a longer earlier name stays behind the new one; a
  // name that is too long is cut and still ends in a zero.
  static void SetRf(const char* name) {
    std::memset(UserSetup.RF, 0, sizeof UserSetup.RF);
    std::strncpy(UserSetup.RF, name, sizeof UserSetup.RF - 1);
  }
  // Adds to the slots already marked and changes only the header's statuses; ProbeStatus keeps
  // kProbeNotPresent.
  static void Record(std::initializer_list<int> slots) {
    for (int slot : slots) JexHdr.ProbeStatus[slot] = kProbeReady;
  }
  // Gives every recorded slot a sample that names it and the sample number `n`.
  static void FillSample(int n) {
    // Fills all slots, recorded or not, so a wrongly written slot shows up by its number. For n =
    // 1003, slot 2 gets velocities 1003.25, -2 and 0.5, Amp[0] 235 (1003 - 3 x 256) and Cm[2] 2,
    // and EventCounter becomes 3.
    for (int slot = 0; slot < kProbeSlots; ++slot) {
      JexDat[slot].XYZVel[0] = static_cast<float>(n) + 0.25f;
      JexDat[slot].XYZVel[1] = -static_cast<float>(slot);
      JexDat[slot].XYZVel[2] = 0.5f;
      JexDat[slot].Amp[0] = static_cast<std::uint8_t>(n);
      JexDat[slot].Cm[2] = static_cast<std::uint8_t>(slot);
    }
    EventCounter = static_cast<std::int16_t>(n % 1000);
  }
  std::vector<std::uint8_t> Read(const std::string& name) const { return FileBytes(dir_.path() / name); }
  std::string ErrorText() const { return JexErrMsg; }
  const testsupport::ScratchDir& dir() const { return dir_; }

 private:
  testsupport::ScratchDir dir_;
};
