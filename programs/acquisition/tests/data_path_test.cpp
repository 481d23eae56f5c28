// The data path end to end: simulated cards and the analog-input board, the probe
// control's set-up and ensemble reading, the acquisition loop's recording (automatic
// files, an hourly partition) and serial frames, then the files read back with the
// export programs' reader, field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/card/analog_board.h"
#include "drivers/card/kelpc.h"
#include "drivers/serial/comm.h"
#include "platform/io.h"
#include "platform/uart/tests/recording_peer.h"
#include "probe/boundary.h"
#include "probe/dsp_control.h"
#include "probe/noise_setup.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/probe_tests.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "probe/velocity_range.h"
#include "programs/acquisition/data_file.h"
#include "programs/acquisition/ping_timing.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_state.h"
#include "programs/acquisition/serial_output.h"
#include "programs/export/jexread/jex_reader.h"
#include "test_support/temp_dir.h"
#include "util/clock_read.h"

namespace {

namespace fs = std::filesystem;

// At the 25 samples per second set in SetUp, 400 samples last 16 s. The test starts its clock 10 s
// before the hour, so the recording crosses 13:00 and fills two files. Changing this count, the
// rate or the start time can lose the second file or its minimum share of samples.
constexpr int kSamples = 400;
constexpr int kSlotA = 0;  // the master
constexpr int kSlotB = 3;

// What the loop handed to the writer for one sample.
struct Sent {
  // Taken from UserSetup.RF after the sample was stored, so it names the file in use once a change
  // of hour has been handled.
  std::string file;
  JexDatType dat[8];
  // The value at the time of storing, before Acquire counts the next event mark.
  std::int16_t event_counter;
  std::int16_t analog[8];
};

// Velocities are compared as raw bytes, so the file must keep each float bit for bit; a tolerance
// would hide a conversion on the way.
void ExpectSameDat(const JexDatType& got, const JexDatType& want, int sample, int slot) {
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(std::memcmp(&got.XYZVel[j], &want.XYZVel[j], sizeof(float)), 0)
        << "sample " << sample << " slot " << slot << " velocity " << j;
    EXPECT_EQ(got.Amp[j], want.Amp[j]) << "sample " << sample << " slot " << slot;
    EXPECT_EQ(got.Cm[j], want.Cm[j]) << "sample " << sample << " slot " << slot;
  }
}

class DataPath : public ::testing::Test {
 protected:
  DataPath()
      : peers_("com1 peer=test\n"
               "card 0 probe=lab\ncard 3 probe=lab\n"
               // No pacer: the master card's ensembles trigger the scans.
               "das08 ch0=const:1.25 ch1=sine:0.5:2.0 ch7=const:4.0\n") {}

  void SetUp() override {
    const fs::path lab = fs::path(KEL_SOURCE_DIR) / "probe" / "fixtures" / "lab";
    fs::copy_file(lab / "LAB0471.CNF", dir_.path() / "LAB0471.CNF");
    // Slot 5 is defined, but no card answers there: it fails its test.
    dir_.Write("JEXPROBE.DEF", "PROBE 0 LAB0471.CNF\r\nPROBE 3 LAB0471.CNF\r\nPROBE 5 LAB0471.CNF\r\n");
    dir_.Write("JEXFILE.DEF", "AB HOURLY\r\n");

    // The flags, error text and setup records are globals shared by the tests of this process.
    // They are reset before the options are parsed and before the rate and analog switch are
    // changed, since the defaults would overwrite those.
    ClearJexFlags();
    GetJexFlags("-fo");
    ClearJexErrMsg();
    SetDefaultUserSetup();
    SetDefaultDisplaySetup();
    SetDefaultJexProc();
    UserSetup.SR = 25.0f;
    UserSetup.AdOn = 1;
    ItRF = {};
  }
  void TearDown() override {
    // Runs even when a test stopped early, and before the members are destroyed, so the simulated
    // machine still exists while the ports and cards are released.
    CloseAdPort();
    CloseCommPort(1);
    for (int slot = 0; slot < kProbeSlots; ++slot) ResetKelPc(slot);
  }

  pc::VirtualClock& clock() { return peers_.clock(); }
  pc::testing::RecordingPeer& serial_peer() { return peers_.peer(1); }

  // The start-up and the operating cycle up to the first sample, as FDQ makes them.
  void StartRun() {
    // An ASSERT here leaves only this function, so the caller must check HasFatalFailure before it
    // goes on.
    InitCommPort();
    ASSERT_EQ(OpenAdPort(0x320, 7, 4096), kAdOpened);
    ASSERT_EQ(OpenOutputPort(), 0);
    InitKelPc();
    ASSERT_EQ(LoadJexProbeDefAndConf(), 0) << JexErrMsg;
    ASSERT_EQ(LoadDataRecordingDef(), 0) << JexErrMsg;
    // A placeholder, "AB######.JEX", that stands until CreateAutoRecordingFile puts the real name
    // in its place.
    const std::string shown = std::string(DataFilePrefix) + "######.JEX";
    std::strncpy(UserSetup.RF, shown.c_str(), sizeof UserSetup.RF - 1);
    RecordingON = 1;
    ASSERT_EQ(CheckJexProbes(), 0) << JexErrMsg;
    // Every slot starts as a slave; slot A is made the master further down, so this loop must come
    // first.
    for (int slot = 0; slot < kProbeSlots; ++slot) CurrentCardMode[slot] = kKelPcSlave;
    ASSERT_EQ(ProbeStatus[kSlotA], kProbeReady) << JexErrMsg;
    ASSERT_EQ(ProbeStatus[kSlotB], kProbeReady) << JexErrMsg;
    ASSERT_EQ(ProbeStatus[5], kProbeFailed);
    // The failed slot 5 may leave text behind, and the test expects JexErrMsg to be empty after
    // the recording is closed.
    ClearJexErrMsg();
    CurrentCardMode[kSlotA] = 0;
    MasterProbe = kSlotA;

    // One pass of the probe adjustment: noise levels, boundary and lags.
    SetJexParameters_1();
    ASSERT_EQ(GetNoiseLevelAndCsSettings(), 0) << JexErrMsg;
    SetDesiredJexLags();
    ASSERT_EQ(GetBoundAndAdjustLags(), 0) << JexErrMsg;
    SetJexParameters_2();
    SetScalingParameters();
    ASSERT_EQ(SetTiming(), 0) << JexErrMsg;
    std::memcpy(JexHdr.SoftVer, kJexSoftVer, sizeof JexHdr.SoftVer);
    // Set before recording starts, because the test reads the failed state of slot 5 back from the
    // file's header.
    for (int slot = 0; slot < kProbeSlots; ++slot)
      JexHdr.ProbeStatus[slot] = static_cast<std::uint8_t>(ProbeStatus[slot]);
    RecordADDat = 1;
    SampleNumber = 0;
    EventCounter = 0;
    LastEnsSeqNum = 0;
    ASSERT_EQ(InitializeDataCollection(UserSetup.Isy), 0) << JexErrMsg;
    // The board is reset just before the cards start, so that scans and ensembles begin together
    // and Acquire can demand one scan per sample.
    ResetAdPort();
    StartDataCollection();
    // The time must be fresh here, as the first file is named for it.
    GetDateTime(CurrentTime);
    ASSERT_EQ(CreateAutoRecordingFile(), 0) << JexErrMsg;
    DataBufferIsEmpty = 0;
  }

  // COM1 in binary, opened as FDQ opens its output port.
  static int OpenOutputPort() {
    OutputPort = 1;
    OutputFormat = 0;
    return OpenCommPort(OutputPort, 115200, 0, 8, 2, 1, 2048, 128);
  }

  // The acquisition loop's data path until `n` samples were read.
  void Acquire(int n) {
    // The limit is on the simulated clock, which the delay in the empty pass moves on. A stalled
    // card therefore fails the test instead of looping forever.
    const pc::Nanos give_up = clock().Now() + 120 * pc::kSecond;
    // `n` is the total in sent_, not a number of further samples.
    while (static_cast<int>(sent_.size()) < n) {
      ASSERT_LT(clock().Now(), give_up) << "the cards stopped delivering" << JexErrMsg;
      // Only the master is asked, though GetDspData is expected to bring the data of both cards.
      if (!DspDataIsAvailable(MasterProbe)) {
        DataBufferIsEmpty = 1;
        pc::delay(1);
        continue;
      }
      GetDspData();
      GetDateTime(CurrentTime);
      if (UserSetup.AdOn) {
        ASSERT_EQ(ReadAnlgSample(JexADDat, 5), kAdScanRead) << "one scan per sample";
      }
      // The scan and the time have to be read before this call to belong to the same record. The
      // copy below is made after it, and before the counters move on.
      ASSERT_EQ(StoreJexSample(), 0) << JexErrMsg;
      Sent s;
      s.file = UserSetup.RF;
      std::memcpy(s.dat, JexDat, sizeof s.dat);
      s.event_counter = EventCounter;
      std::memcpy(s.analog, JexADDat, sizeof s.analog);
      sent_.push_back(s);
      OutputSerialBinaryData();
      SampleNumber += 1;
      // Samples 0 to 63 carry mark 0, sample 64 is the first with 1, and the last ones, from 384,
      // carry 6.
      if (SampleNumber % 64 == 0) EventCounter += 1;  // an event mark now and then
      DataBufferIsEmpty = 0;
    }
  }

  std::vector<Sent> sent_;
  // Declared before peers_, so the machine is destroyed first and the directory after it.
  testsupport::ScratchDir dir_;
  pc::testing::PeerMachine peers_;
};

TEST_F(DataPath, SamplesComeBackFromTheFilesFieldByField) {
  clock().SetWallTime({2026, 6, 15, 12, 59, 50});
  StartRun();
  ASSERT_FALSE(HasFatalFailure());
  // A copy, since UserSetup.RF changes when the second file begins.
  const std::string first = UserSetup.RF;
  EXPECT_EQ(first, "AB06FC59.JEX");
  Acquire(kSamples);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(CloseRecordingFile(), 0) << JexErrMsg;
  EXPECT_STREQ(JexErrMsg, "");

  // An hourly partition: two files, the second named for 13:00.
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    if (entry.path().extension() == ".JEX") files.push_back(entry.path().filename().string());
  // Directory order is unspecified. Sorted names follow the recording order, C for hour 12 before
  // D for hour 13, which the running index into sent_ relies on.
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], first);
  EXPECT_EQ(files[1].substr(0, 6), "AB06FD");

  std::size_t next = 0;  // index into sent_
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    jexport::JexReader r;
    ASSERT_TRUE(r.FpJex.Open((dir_.path() / name).string()));
    ASSERT_EQ(r.ReadJexConf(), jexport::kReadOk);
    r.GetProbesInFile();
    EXPECT_EQ(std::string(r.JexHdr.SoftVer, 8), std::string("FDQ 4.4\0", 8));
    EXPECT_FLOAT_EQ(r.SoftwareVersion, 4.4f);
    ASSERT_EQ(r.NprobesInFile, 2);
    EXPECT_EQ(r.ProbesInFile[0], kSlotA);
    EXPECT_EQ(r.ProbesInFile[1], kSlotB);
    EXPECT_EQ(r.JexHdr.ProbeStatus[5], kProbeFailed);
    // 832 bytes: a fixed part and 254 for each of the two probes present; the failed slot adds
    // nothing.
    EXPECT_EQ(r.ConfLength, 324 + 2 * 254);
    // 54 bytes: per probe three floats and three bytes each of amplitude and correlation (18),
    // then the 16-bit event counter and eight 16-bit analog values.
    EXPECT_EQ(r.SampleLength, 2 * 18 + 2 + 16);
    EXPECT_EQ(r.RecordADDat, 1);
    EXPECT_EQ(r.RecordCompDat, 0);
    EXPECT_EQ(r.RecordSensorDat, 0);
    EXPECT_STREQ(r.UserSetup.RF, name.c_str()) << "each file holds its own name";
    EXPECT_EQ(r.UserSetup.SR, 25.0f);
    EXPECT_EQ(r.UserSetup.AdOn, 1);
    // The globals still hold the run's values, so they serve as the expected ones here and below.
    EXPECT_EQ(r.JexSys.TimePerSample, JexSys.TimePerSample);
    EXPECT_EQ(r.JexSys.RamCyclesPerPing, JexSys.RamCyclesPerPing);
    EXPECT_EQ(r.JexSys.RamCyclesPerEns, JexSys.RamCyclesPerEns);
    EXPECT_EQ(r.JexProc.BoundaryNsamp, JexProc.BoundaryNsamp);
    for (int slot : {kSlotA, kSlotB}) {
      EXPECT_STREQ(r.JexConf[slot].SerialNum, JexConf[slot].SerialNum);
      EXPECT_EQ(r.JexConf[slot].ProbeNbeams, JexConf[slot].ProbeNbeams);
      EXPECT_EQ(std::memcmp(r.JexConf[slot].XformMat, JexConf[slot].XformMat, sizeof(float) * 9), 0);
      EXPECT_EQ(r.JexCtl[slot].Nlag, JexCtl[slot].Nlag);
      EXPECT_EQ(r.JexCtl[slot].BeamDelay, JexCtl[slot].BeamDelay);
      EXPECT_EQ(r.JexCtl[slot].VelRange, JexCtl[slot].VelRange);
      EXPECT_EQ(std::memcmp(r.JexCtl[slot].NoiseLevel, JexCtl[slot].NoiseLevel, 6), 0);
    }

    const std::size_t file_first = next;
    // Any status but kReadOk ends the loop, a damaged record included; the final count against
    // sent_ reveals samples lost that way.
    while (r.ReadJexSample(r.SampleLength) == jexport::kReadOk) {
      ASSERT_LT(next, sent_.size()) << "more samples in the files than were recorded";
      const Sent& s = sent_[next];
      EXPECT_EQ(s.file, name) << "sample " << next;
      for (int slot : {kSlotA, kSlotB}) ExpectSameDat(r.JexDat[slot], s.dat[slot], static_cast<int>(next), slot);
      EXPECT_EQ(r.EventCounter, s.event_counter) << "sample " << next;
      EXPECT_EQ(std::memcmp(r.JexADDat, s.analog, sizeof s.analog), 0) << "sample " << next;
      ++next;
    }
    EXPECT_GT(next - file_first, 50u) << "both files hold a good share";
    // The file's header time is the time of its first sample.
    if (name == files[1]) {
      EXPECT_EQ(r.JexHdr.StartTime.hour, 13);
      EXPECT_EQ(r.JexHdr.StartTime.minute, 0);
    }
  }
  // `next` runs on across both files, so this also shows that nothing was lost or doubled at the
  // change of file.
  EXPECT_EQ(next, sent_.size()) << "every recorded sample is in a file";

  // KEL_WRITE_FIXTURES=1 keeps the first file as the example that scripts/run reports on.
  if (std::getenv("KEL_WRITE_FIXTURES") != nullptr) {
    const fs::path example = fs::path(KEL_SOURCE_DIR) / "programs/export/examples/DEMO.JEX";
    fs::create_directories(example.parent_path());
    fs::copy_file(dir_.path() / files[0], example, fs::copy_options::overwrite_existing);
  }

  // The probes measured something, the analog board was scanned once per sample.
  int moving = 0;
  for (const Sent& s : sent_)
    moving += s.dat[kSlotA].XYZVel[0] > 0.05f && s.dat[kSlotB].XYZVel[0] > 0.05f &&
              s.dat[kSlotA].Cm[0] > 0 && s.dat[kSlotB].Cm[0] > 0;
  EXPECT_GT(moving, kSamples / 2);
  // Counts are (volts + 5) / 10 x 4096: 1.25 V gives 2560 and 4.0 V gives 3686.4. The tolerance of
  // 8 counts is about 0.02 V.
  EXPECT_NEAR(sent_.back().analog[0], 2560, 8) << "1.25 V of +-5 V";
  EXPECT_NEAR(sent_.back().analog[7], 3686, 8) << "4.0 V";

  // Every sample also went out as a frame, with the file's values.
  pc::delay(10);  // the last frame's bytes on the line
  const auto& bytes = serial_peer().bytes;
  ASSERT_EQ(bytes.size(), sent_.size() * 34);
  for (std::size_t k = 0; k < sent_.size(); ++k) {
    const std::size_t at = 34 * k;
    EXPECT_EQ(bytes[at].value, 0x91);
    // The sample number goes out low byte first: sample 300 is 44, then 1.
    EXPECT_EQ(bytes[at + 2].value | (bytes[at + 3].value << 8), static_cast<int>(k & 0xFFFF));
    // The cast restores the sign: bytes 0xFE, 0xFF join to 65534, which becomes -2.
    const int vx = static_cast<std::int16_t>(bytes[at + 6].value | (bytes[at + 7].value << 8));
    EXPECT_EQ(vx, SerialVelocity(sent_[k].dat[kSlotA].XYZVel[0])) << "frame " << k;
  }
}

}  // namespace
