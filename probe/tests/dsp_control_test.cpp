// The handshake with the cards' DSP program and the reading of ensembles, against the
// simulated cards through the port bus.
#include "probe/dsp_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/das08/das08_board.h"
#include "probe/card_timing.h"
#include "probe/fixtures/fixture_probes.h"
#include "probe/tests/dsp_rig.h"
#include "test_support/amplitude_run.h"

namespace {

constexpr int kLabRow = 2;

// A lab probe in slot 0 (and more when asked), adjusted and collecting at `rate`.
void Collecting(DspRig& rig, std::initializer_list<int> slots, float rate = 100, int sync = 0) {
  for (int s : slots) rig.AddProbe(s, fixtures::LabProbeConf());
  rig.Setup(20, 0, kLabRow, rate);
  ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
  ASSERT_EQ(rig.StartVelocity(sync), 0) << JexErrMsg;
}

TEST(DspControl, ADspThatRefusesItsBlocksFailsTheRunAtOnce) {
  struct Case {
    const char* what;
    void (*spoil)(DspCtlType&, DspParType&);
    int error;
  };
  const Case cases[] = {
      {"unknown task", [](DspCtlType& c, DspParType&) { c.PCDspTask = 12; }, 2},
      {"words per pulse not 3 x samples", [](DspCtlType&, DspParType& p) { p.PCWperPulse = 59; }, 3},
      {"four beams", [](DspCtlType&, DspParType& p) { p.PCNbeam = 4; }, 4},
      {"good blocks", [](DspCtlType&, DspParType&) {}, 0},
  };
  for (const Case& k : cases) {
    DspRig rig("card 0\n");
    rig.AddProbe(0, fixtures::LabProbeConf());
    JexCtlType run = testsupport::MinimalAmplitudeRun(20);
    ResetKelPc(0);
    TurnOnRec(0);
    ASSERT_EQ(SetKelPcTiming(0, 0, 3, run), 0);
    DspCtlType ctl = AmplitudeRunCtl();
    DspParType par = AmplitudeRunPar(5, 20);
    k.spoil(ctl, par);
    ASSERT_EQ(SetupDsp(0, ctl, par), 0);
    const double t0 = rig.Seconds();
    StartKelPcDsp(0, 1);
    EXPECT_EQ(FiniEnsemble(0, 500000), k.error != 0 ? 1 : 0) << k.what;
    // A refusal is seen on the first look, not after 500000 checks (10 s).
    EXPECT_LT(rig.Seconds() - t0, k.error != 0 ? 0.001 : 0.1) << k.what;
    EXPECT_EQ(rig.card(0).DataWord(0, dspctl::kErr), k.error) << k.what;
    EXPECT_EQ(rig.card(0).DataWord(0, dspctl::kFini), 1) << k.what;
    EXPECT_EQ(JexErrMsg[0], '\0') << k.what;  // FiniEnsemble adds no text of its own
  }
}

TEST(DspControl, WaitForDspDataTimesOutAndZeroChecksFailAtOnce) {
  DspRig rig("card 0\n");
  EXPECT_EQ(WaitForDspData(0, 3), 1);
  EXPECT_STREQ(JexErrMsg, "\n(0) Function: WaitForDspData\n---Error: Timeout waiting for data");
  ClearJexErrMsg();
  rig.card(0).SetDataReady();
  EXPECT_EQ(WaitForDspData(0, 0), 1);
  EXPECT_EQ(WaitForDspData(0, 1), 0);
}

TEST(DspControl, DisableDspAsksWithTheModeByteAndGivesUpAsTheDriversWaitDoes) {
  // The driver's wait: a status read costs 1 us and each that finds the RAM held is
  // followed by 1 us, so read 999 comes 1997 us after the request.
  struct Case { int release_us; int result; };
  for (Case c : {Case{3, 0}, Case{1997, 0}, Case{1999, 1}}) {
    DspRig rig("card 2 release=" + std::to_string(c.release_us) + "\n");
    rig.machine().set_port_access_cost(pc::kMicro);
    CurrentCardMode[2] = kKelPcSlave;
    EnableDsp(2);
    EXPECT_EQ(rig.card(2).ControlByte(), kKelPcSlave | kKelPcDspRun);
    EXPECT_EQ(DisableDsp(2), c.result) << c.release_us;
    EXPECT_EQ(rig.card(2).ControlByte(), kKelPcSlave) << c.release_us;
    EXPECT_STREQ(JexErrMsg,
                 c.result ? "\n(2) Function: EnablePcAccess\n---Error: Unable to gain access to KelPc Card" : "")
        << c.release_us;
  }
}

TEST(DspControl, FinishCheckReadsPageZeroAndPutsThePageBack) {
  DspRig rig("card 0\n");
  ResetKelPc(0);
  DspCtlType ctl = AmplitudeRunCtl();
  ASSERT_EQ(SetupDsp(0, ctl, AmplitudeRunPar(5, 20)), 0);
  const std::uint16_t one = 1, zero = 0;
  ASSERT_EQ(WriteDataRam(0, 0, kDspCtlAddress + dspctl::kFini, &one, 1, 1), 0);
  ASSERT_EQ(WriteDataRam(0, 1, kDspCtlAddress + dspctl::kFini, &zero, 1, 1), 0);
  for (int page : {1, 2, 3, 0}) {
    SetDataRamPage(0, page);
    EXPECT_EQ(GetDspPage(0), page);
    EXPECT_EQ(CheckDspFiniErr(0), 0) << page;  // page 0's finish flag, whatever is selected
    EXPECT_EQ(rig.card(0).PageRegister(), page);
  }
  const std::uint16_t err = 3;
  ASSERT_EQ(WriteDataRam(0, 0, kDspCtlAddress + dspctl::kErr, &err, 1, 1), 0);
  SetDataRamPage(0, 2);
  EXPECT_EQ(CheckDspFiniErr(0), 1);
  EXPECT_EQ(rig.card(0).PageRegister(), 2);
}

TEST(DspControl, EnsemblesReadWithTheHandshakeAndThePageRestored) {
  DspRig rig("card 0 boundary=none\n");
  Collecting(rig, {0});
  pc::kelpc::KelPcCard& card = rig.card(0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(rig.NextEnsemble(0), 0) << JexErrMsg;
  EXPECT_EQ(LastEnsSeqNum, 3);
  EXPECT_EQ(DspDataMissing[0], 0);
  EXPECT_TRUE(card.violations().empty());

  // The DSP chose page 2 meanwhile: the host reads page 0 and puts page 2 back.
  ASSERT_TRUE(rig.WaitForData(0));
  pc::kelpc::DspContext& dsp = card;
  ASSERT_TRUE(dsp.SelectPage(2));
  ASSERT_EQ(GetDspData(), 0);
  EXPECT_EQ(card.PageRegister(), 2);
  EXPECT_EQ(card.ControlByte(), kKelPcDspRun);  // the RAM is the DSP's again
  ASSERT_TRUE(dsp.SelectPage(0));

  // A host that reads without taking the RAM gets nothing.
  std::uint16_t w = 0;
  ReadDataRam(0, 0, kEnsRingAddress, &w, 1);
  EXPECT_EQ(w, 0xFFFF);
  EXPECT_FALSE(card.violations().empty());

  // A host that takes the RAM but leaves page 1 selected: the DSP's next record lands
  // in page 1, and the host, reading page 0, gets what was there before.
  ASSERT_EQ(DisableDsp(0), 0);
  SetDataRamPage(0, 1);
  EnableDsp(0);
  const int next = LastEnsSeqNum;
  const std::uint16_t at = static_cast<std::uint16_t>(kEnsRingAddress + kEnsRecordWords * next);
  const std::uint16_t before = card.DataWord(0, static_cast<std::uint16_t>(at + 1));
  ASSERT_TRUE(rig.WaitForData(0));
  EXPECT_EQ(card.DataWord(0, static_cast<std::uint16_t>(at + 1)), before);
  EXPECT_NE(card.DataWord(1, static_cast<std::uint16_t>(at + 1)), before);
}

TEST(DspControl, VelocityWordsTwoBeamsAndTheRingWrap) {
  JexConfType two = fixtures::LabProbeConf();
  two.ProbeNbeams = 2;
  DspRig rig("card 0 boundary=none\n");
  rig.AddProbe(0, two);
  rig.Setup(20, 0, kLabRow, 100);
  ASSERT_EQ(rig.Adjust(), 0) << JexErrMsg;
  ASSERT_EQ(rig.StartVelocity(), 0) << JexErrMsg;

  // Record 0 as the DSP wrote it, with two velocity words changed by the test (acting as
  // the DSP, which holds the RAM).
  ASSERT_TRUE(rig.WaitForData(0));
  pc::kelpc::DspContext& dsp = rig.card(0);
  ASSERT_TRUE(dsp.WriteWord(kEnsRingAddress + 0, 0x8000));
  ASSERT_TRUE(dsp.WriteWord(kEnsRingAddress + 3, 10000));
  ASSERT_EQ(GetDspData(), 0);
  EXPECT_FLOAT_EQ(JexDat[0].XYZVel[0], -3.2768f);
  EXPECT_FLOAT_EQ(JexDat[0].XYZVel[1], 1.0f);
  EXPECT_EQ(JexDat[0].XYZVel[2], 0);
  EXPECT_EQ(JexDat[0].Amp[2], 0);
  EXPECT_EQ(JexDat[0].Cm[2], 0);
  EXPECT_GT(JexDat[0].Amp[1], 0);

  // Around the ring: after record 255 (word 3319) comes record 0 again.
  for (int i = 1; i < 256; ++i) ASSERT_EQ(rig.NextEnsemble(0), 0) << i << JexErrMsg;
  EXPECT_EQ(LastEnsSeqNum, 0);
  ASSERT_EQ(rig.NextEnsemble(0), 0);
  EXPECT_EQ(LastEnsSeqNum, 1);
  EXPECT_EQ(rig.dsp(0).ensembles(), 257);
  EXPECT_EQ(DspDataMissing[0], 0);
}

TEST(DspControl, MasterAndSlaveCloseTheSamePings) {
  DspRig rig("card 0 boundary=none\ncard 5 boundary=none\ndas08\n");
  Collecting(rig, {0, 5});
  EXPECT_EQ(CurrentCardMode[0], 0);
  EXPECT_EQ(CurrentCardMode[5], kKelPcSlave);
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(rig.NextEnsemble(0), 0) << JexErrMsg;
    EXPECT_EQ(DspDataMissing[5], 0);
    EXPECT_NE(JexDat[5].Cm[0], 0);
  }
  EXPECT_EQ(rig.dsp(5).ensembles(), rig.dsp(0).ensembles());
  EXPECT_EQ(rig.dsp(5).pings_used(), rig.dsp(0).pings_used());
  // The master's end of every ensemble reaches the analog-input board's trigger.
  const pc::Das08Board* board = pc::FindDas08(rig.machine());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(static_cast<std::int64_t>(board->requests_raised() + board->requests_lost()), rig.dsp(0).ensembles());
}

TEST(DspControl, ACardWithoutDataIsMarkedAndTheOthersAreRead) {
  DspRig rig("card 0 boundary=none\ncard 3 boundary=none\n");
  Collecting(rig, {0, 3});
  ASSERT_EQ(rig.NextEnsemble(0), 0);
  ASSERT_EQ(DspDataMissing[3], 0);
  // Card 3 stops pinging: its DSP closes no more ensembles.
  StopKelPc(3);
  ASSERT_TRUE(rig.WaitForData(0));
  const double t0 = rig.Seconds();
  ASSERT_EQ(GetDspData(), 0);
  const double waited = rig.Seconds() - t0;
  EXPECT_EQ(DspDataMissing[3], 1);
  EXPECT_EQ(DspDataMissing[0], 0);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(JexDat[3].XYZVel[b], 0);
    EXPECT_EQ(JexDat[3].Amp[b], 0);
    EXPECT_NE(JexDat[0].Amp[b], 0);
  }
  EXPECT_EQ(LastEnsSeqNum, 2);
  // At least one ping, not much more: a time limit, not a count of polls.
  const double ping = JexSys.RamCyclesPerPing / (2 * RAM_FREQUENCY);
  EXPECT_GE(waited, ping);
  EXPECT_GE(waited, 0.001);
  EXPECT_LT(waited, 0.001 + 2 * ping + 0.001);
}

TEST(DspControl, APassThatGivesUpLeavesZerosAndTheMissingFlagInEverySlotNotRead) {
  DspRig rig("card 0 boundary=none\ncard 3 boundary=none\n");
  Collecting(rig, {0, 3});
  ASSERT_EQ(rig.NextEnsemble(0), 0);
  ASSERT_NE(JexDat[3].Cm[0], 0);
  ASSERT_EQ(DspDataMissing[3], 0);
  // Card 0 stops answering: its ports read all ones, as an empty slot's do. Its RAM
  // cannot be taken, and the pass ends before card 3 is read.
  ASSERT_TRUE(rig.WaitForData(0));
  const KelPcAddType card0 = KelPcAdd[0];
  KelPcAdd[0] = KelPcAdd[7];
  EXPECT_EQ(GetDspData(), 1);
  KelPcAdd[0] = card0;
  EXPECT_STREQ(JexErrMsg,
               "\n(0) Function: EnablePcAccess\n---Error: Unable to gain access to KelPc Card"
               "\n(0) Function: GetDspData\n---Error: ");
  EXPECT_EQ(LastEnsSeqNum, 1);  // not advanced
  for (int slot : {0, 3}) {
    EXPECT_EQ(DspDataMissing[slot], 1) << slot;
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(JexDat[slot].XYZVel[b], 0) << slot;
      EXPECT_EQ(JexDat[slot].Amp[b], 0) << slot;
      EXPECT_EQ(JexDat[slot].Cm[b], 0) << slot;
    }
  }
  // The next pass reads both again.
  ClearJexErrMsg();
  ASSERT_EQ(rig.NextEnsemble(0), 0) << JexErrMsg;
  EXPECT_EQ(DspDataMissing[0], 0);
  EXPECT_EQ(DspDataMissing[3], 0);
  EXPECT_NE(JexDat[3].Cm[0], 0);
}

TEST(DspControl, PingCyclesAbove32767AreCountedUnsigned) {
  DspRig rig("card 0 boundary=none\n");
  rig.AddProbe(0, fixtures::LabProbeConf());
  rig.Setup(20, 0, kLabRow, 100);
  ASSERT_EQ(rig.Adjust(), 0);
  rig.Timing();
  // A stretched ping count: every sequencer ping is worth 40000 cycles of the 250000 of
  // an ensemble, so 20 ensembles take 125 pings.
  JexSys.RamCyclesPerPing = 40000;
  JexSys.RamCyclesPerEns = 250000;
  ASSERT_EQ(InitializeDataCollection(0), 0) << JexErrMsg;
  LastEnsSeqNum = 0;
  StartDataCollection();
  for (int i = 0; i < 20; ++i) ASSERT_EQ(rig.NextEnsemble(0), 0);
  EXPECT_EQ(rig.dsp(0).pings_used(), 125);
}

TEST(DspControl, ExternalSync) {
  {
    // Start on sync with nothing on the sync input: no ensemble ever.
    DspRig rig("card 0 boundary=none\n");
    Collecting(rig, {0}, 100, 1);
    EXPECT_FALSE(rig.WaitForData(0, 300));
  }
  {
    // Start on sync at 4 pulses a second: the first ensemble one sample period after
    // the first pulse behind the start.
    DspRig rig("card 0 boundary=none sync=4\n");
    Collecting(rig, {0}, 100, 1);
    const double pulse = std::ceil(rig.Seconds() * 4) / 4;
    ASSERT_TRUE(rig.WaitForData(0, 500));
    EXPECT_NEAR(rig.Seconds(), pulse + 0.01, 0.0012);  // within a ping
  }
  {
    // Sample on sync at 20 pulses a second: an ensemble per pulse, whatever the rate.
    DspRig rig("card 0 boundary=none sync=20\n");
    Collecting(rig, {0}, 100, 2);
    ASSERT_EQ(rig.NextEnsemble(0), 0);
    const double t0 = rig.Seconds();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(rig.NextEnsemble(0), 0);
    EXPECT_NEAR(rig.Seconds() - t0, 0.5, 0.002);
    EXPECT_NE(JexDat[0].Cm[0], 0);
  }
}

TEST(DspControl, ScaleWordsThatDoNotFitStopTheSetUp) {
  // Without lag adjustment the fixture's row 1 keeps its second lag of 300 behind the
  // first of 400: the second lag's scale, 65536 x 4/3, does not fit 16 bits.
  DspRig rig("card 0 boundary=none\n");
  rig.AddProbe(0, fixtures::LabProbeConf());
  rig.Setup(20, 0, 1, 10);
  DisableLagAdjustment = 1;
  ASSERT_EQ(rig.Adjust(), 0);
  DisableLagAdjustment = 0;
  ASSERT_EQ(JexCtl[0].Nlag, 2);
  rig.Timing();
  EXPECT_EQ(InitializeDataCollection(0), 1);
  EXPECT_STREQ(JexErrMsg,
               "\n(0) Function: SetupDspForVelDataCollection\n---Error: Scale word PCPhaseToVel2 out of range: 87381"
               "\n(0) Function: InitializeDataCollection\n---Error: Cannot Configure JEX(s)");
}

}  // namespace
