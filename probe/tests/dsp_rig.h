// A machine with simulated KelPc cards and probes in the water of its description, and
// the probe control's tables set up for them, for the tests that run the DSP end to end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drivers/card/kelpc.h"
#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/machine.h"
#include "probe/boundary.h"
#include "probe/dsp_control.h"
#include "probe/noise_setup.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/sound_speed.h"
#include "probe/velocity_range.h"
#include "test_support/machine.h"
#include "test_support/temp_dir.h"

class DspRig {
 public:
  // `description`: the machine's card entries. The probes' tables are cleared.
  explicit DspRig(const std::string& description) {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    InitKelPc();
    ClearJexErrMsg();
    SetDefaultJexProc();
    SetDefaultUserSetup();
    DisableLagAdjustment = 0;
    DisablePeakAdjustment = 0;
    for (int p = 0; p < kProbeSlots; ++p) {
      JexConf[p] = JexConfType{};
      JexCtl[p] = JexCtlType{};
      ProbeStatus[p] = kProbeNotPresent;
      JexDat[p] = JexDatType{};
      VolumeBoundaryRange[p] = 0;
    }
    JexSys = JexSysParType{};
    LastEnsSeqNum = 0;
  }
  ~DspRig() {
    for (int p = 0; p < kProbeSlots; ++p) ProbeStatus[p] = kProbeNotPresent;
  }

  pc::Machine& machine() { return scope_->machine(); }
  double Seconds() { return static_cast<double>(scope_->clock().Now()) / pc::kSecond; }
  pc::kelpc::KelDspFirmware& dsp(int slot) { return *pc::kelpc::FindKelDsp(machine(), slot); }
  pc::kelpc::KelPcCard& card(int slot) { return *pc::kelpc::FindKelPcCard(machine(), slot); }

  // A ready probe in `slot`; the lowest ready slot is the master card.
  void AddProbe(int slot, const JexConfType& conf) {
    JexConf[slot] = conf;
    ProbeStatus[slot] = kProbeReady;
    SetProbeClockFrequencies(conf.ProbeType);
    for (int p = 0; p < kProbeSlots; ++p) CurrentCardMode[p] = kKelPcSlave;
    for (int p = 0; p < kProbeSlots; ++p)
      if (ProbeStatus[p] == kProbeReady) {
        CurrentCardMode[p] = 0;
        break;
      }
  }
  // The setup: water of temperature and salinity as given (sound speed from them), the
  // velocity range row, a sampling rate.
  void Setup(double temperature, double salinity, int ivr, float rate = 10) {
    UserSetup.Temp = static_cast<float>(temperature);
    UserSetup.Sal = static_cast<float>(salinity);
    UserSetup.Cw = static_cast<float>(GetSoundSpeed(salinity, temperature, 0));
    UserSetup.Ivr = static_cast<std::int16_t>(ivr);
    UserSetup.SR = rate;
  }
  // One pass of the probe adjustment without its display: 0 or the failing step's 1.
  int Adjust() {
    SetJexParameters_1();
    if (GetNoiseLevelAndCsSettings() != 0) return 1;
    SetDesiredJexLags();
    if (GetBoundAndAdjustLags() != 0) return 1;
    SetJexParameters_2();
    return 0;
  }
  // The run's timing for one ping of the common beam section per ensemble count: an
  // ensemble of one sample period at UserSetup.SR (whole cycle counts, no stretching).
  void Timing() {
    std::int16_t beam_delay = 0;
    for (int p = 0; p < kProbeSlots; ++p)
      if (ProbeStatus[p] == kProbeReady) beam_delay = std::max(beam_delay, JexCtl[p].BeamDelay);
    JexSys.TimePerSample = 1 / UserSetup.SR;
    JexSys.RamCyclesPerPing = static_cast<std::uint16_t>(6 * beam_delay + 1);
    JexSys.RamCyclesPerEns = static_cast<std::int32_t>(2 * RAM_FREQUENCY / UserSetup.SR + 0.5);
  }
  // Sets up and starts velocity collection.
  int StartVelocity(int sync_mode = 0) {
    Timing();
    if (InitializeDataCollection(sync_mode) != 0) return 1;
    LastEnsSeqNum = 0;
    return StartDataCollection();
  }
  // Waits for the master card's data ready as the acquisition loop polls for it, then
  // reads one ensemble; the result of GetDspData, or -1 after `timeout_ms` without data.
  int NextEnsemble(int master, int timeout_ms = 2000) {
    if (!WaitForData(master, timeout_ms)) return -1;
    return GetDspData();
  }
  bool WaitForData(int card, int timeout_ms = 2000) {
    for (int waited = 0; !DspDataIsAvailable(card); waited += 1) {
      if (waited >= timeout_ms * 10) return false;
      pc::delay_us(100);
    }
    return true;
  }
  // Mean velocity and correlation of `n` ensembles of the probe in `slot` (master 0).
  struct Means {
    double v[3] = {}, sd[3] = {}, cm[3] = {};
  };
  Means Collect(int slot, int n, int master = 0) {
    Means m;
    double sq[3] = {};
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(NextEnsemble(master), 0) << JexErrMsg;
      for (int b = 0; b < 3; ++b) {
        m.v[b] += JexDat[slot].XYZVel[b];
        sq[b] += JexDat[slot].XYZVel[b] * JexDat[slot].XYZVel[b];
        m.cm[b] += JexDat[slot].Cm[b];
      }
    }
    for (int b = 0; b < 3; ++b) {
      m.v[b] /= n;
      m.cm[b] /= n;
      m.sd[b] = std::sqrt(std::max(0.0, sq[b] / n - m.v[b] * m.v[b]));
    }
    return m;
  }

 private:
  testsupport::ScratchDir dir_;
  std::unique_ptr<pc::MachineScope> scope_;
};
