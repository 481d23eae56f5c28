/*
 * Runs the DSPs of the probe cards from setup to result. A setup resets the card, loads its ping
 * timing and then the DSP blocks; only when all ready cards are loaded are they started. An
 * amplitude run ends once, through FiniEnsemble, while a velocity run keeps going and GetDspData
 * borrows each card's RAM for one record at a time. LastEnsSeqNum is shared by all cards, so the
 * probes are read in step from the same ring position.
 */
#include "probe/dsp_control.h"

#include <cstdio>

#include "drivers/card/kelpc.h"
#include "platform/console.h"
#include "platform/std_input.h"
#include "probe/card_timing.h"
#include "probe/dsp_scaling.h"
#include "probe/setup_records.h"

JexDatType JexDat[kProbeSlots];
std::int16_t LastEnsSeqNum = 0;
std::int16_t DspDataMissing[kProbeSlots] = {};

namespace {

constexpr std::int32_t kPollStepMicros = 10;
// The pause between loading the cards and starting them.
constexpr std::int32_t kLoadedPauseMicros = 30 * 1000;

// Adds the run bit to the card's current mode byte, so starting or resuming the DSP leaves the
// other mode bits unchanged.
std::uint8_t RunByte(int card) { return static_cast<std::uint8_t>(CurrentCardMode[card] | kKelPcDspRun); }

// Selects the block page to read it; callers that must preserve the DSP's page note it first and
// restore it afterwards.
DspCtlType ReadCtl(int card) {
  std::uint16_t words[kDspCtlWords];
  ReadDataRam(card, kDspBlockPage, kDspCtlAddress, words, kDspCtlWords);
  return DecodeDspCtl(words);
}

}  // namespace

std::int16_t GetDspPage(int card) {
  std::uint16_t w = 0;
  // Page -1 reads through whatever page is selected now. The answer is meaningful only after
  // SetupDsp has written each page's number to this word.
  ReadDataRam(card, -1, kPageNumberAddress, &w, 1);
  return static_cast<std::int16_t>(w);
}

int DspDataIsAvailable(int card) { return (ReadKelPcStatus(card) & kKelPcDataReady) != 0 ? 1 : 0; }

// MaxDelay counts checks, not microseconds: 1000 allows about 20 ms of pauses.
int WaitForDspData(int card, std::int32_t MaxDelay) {
  for (std::int32_t i = 0; i < MaxDelay; ++i) {
    if (DspDataIsAvailable(card)) return 0;
    DelayMicroSec(20);
  }
  AddKelPcErrMsg(card, "WaitForDspData", "Timeout waiting for data");
  return 1;
}

int CheckDspFiniErr(int card) {
  // The page has to be noted before ReadCtl, which selects another one.
  const std::int16_t page = GetDspPage(card);
  const DspCtlType ctl = ReadCtl(card);
  SetDataRamPage(card, page);
  return ctl.PCDspErr != 0 || ctl.PCDspFini != 1 ? 1 : 0;
}

void StartKelPcDsp(int card, int PingMode) {
  // The timing is stopped before its address and the FIFO are reset, and the DSP is released last,
  // when the rest is ready.
  StopKelPc(card);
  WriteKelPcRegister(card, kKelPcTimingAddress, 0);
  ResetDataFifo(card);
  SetTimingMode(card, 1);
  SetTrigger(card);
  WriteKelPcControl(card, RunByte(card));
  if (PingMode == 0) {
    DelayMicroSec(5);
    ResetTrigger(card);
  }
}

int DisableDsp(int card) {
  return GainPcAccess(card, static_cast<std::uint8_t>(CurrentCardMode[card] & ~kKelPcDspRun),
                      "Unable to gain access to KelPc Card");
}

void EnableDsp(int card) { WriteKelPcControl(card, RunByte(card)); }

// The RAM must be taken before CheckDspFiniErr reads the control block, and a timeout returns with
// the card still running.
int FiniEnsemble(int card, std::int32_t MaxDelay) {
  if (WaitForDspData(card, MaxDelay) != 0) return 1;
  if (DisableDsp(card) != 0) return 1;
  StopKelPc(card);
  return CheckDspFiniErr(card);
}

int SetupDsp(int card, DspCtlType& ctl, const DspParType& par) {
  ctl.PCDspGo = 1;
  ctl.PCDspErr = 0;
  ctl.PCDspFini = 0;
  std::uint16_t ctl_words[kDspCtlWords];
  std::uint16_t par_words[kDspParWords];
  EncodeDspCtl(ctl, ctl_words);
  EncodeDspPar(par, par_words);
  // The first failed write skips the remaining ones, so a failure can leave the card partly
  // loaded.
  bool failed = WriteDataRam(card, kDspBlockPage, kDspCtlAddress, ctl_words, kDspCtlWords, 1) != 0 ||
                WriteDataRam(card, kDspBlockPage, kDspParAddress, par_words, kDspParWords, 1) != 0;
  // Marks pages 0 to 3 with their own numbers, the marks GetDspPage later reads.
  for (std::uint16_t page = 0; page < 4 && !failed; ++page)
    failed = WriteDataRam(card, page, kPageNumberAddress, &page, 1, 1) != 0;
  if (failed) {
    AddKelPcErrMsg(card, "SetupDsp", "Loading DSP Parameters");
    return 1;
  }
  return 0;
}

int SetupDspForVelDataCollection(int card, const JexSysParType& sys, const JexConfType& conf,
                                 const JexCtlType& ctl, int SyncMode, int Slave) {
  DspCtlType c;
  DspParType p;
  // An empty string means the blocks were built; otherwise it holds the reason and nothing has
  // been written to the card.
  const std::string why = MakeVelocityBlocks(sys, conf, ctl, JexProc.CorrTreshold, SyncMode, Slave, c, p);
  if (!why.empty()) {
    AddKelPcErrMsg(card, "SetupDspForVelDataCollection", why.c_str());
    return 1;
  }
  return SetupDsp(card, c, p);
}

int InitializeDataCollection(int SyncMode) {
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    ResetKelPc(p);
    TurnOnRec(p);
    SetKelPcRefDac(p, JexCtl[p].RefDac);
    if (SetKelPcTiming_1(p, 1, JexConf[p].ProbeNbeams, JexCtl[p]) != 0 ||
        SetupDspForVelDataCollection(p, JexSys, JexConf[p], JexCtl[p], SyncMode, CurrentCardMode[p]) != 0) {
      AddKelPcErrMsg(0, "InitializeDataCollection", "Cannot Configure JEX(s)");
      // Slots before the failing one stay loaded and later ones are untouched; no card has been
      // started by this function.
      return 1;
    }
  }
  DelayMicroSec(kLoadedPauseMicros);
  return 0;
}

int StartDataCollection() {
  for (int p = 0; p < kProbeSlots; ++p)
    if (ProbeStatus[p] == kProbeReady) StartKelPcDsp(p, 1);
  return 0;
}

// `run` is not const because the timing load may rewrite its pulse codes. The 3 beams given to the
// timing match the beam count AmplitudeRunPar puts in the parameter block.
int LoadAmplitudeRun(int p, JexCtlType& run, const DspParType& par) {
  ResetKelPc(p);
  TurnOnRec(p);
  SetKelPcRefDac(p, run.RefDac);
  DspCtlType ctl = AmplitudeRunCtl();
  return SetKelPcTiming(p, 0, 3, run) != 0 || SetupDsp(p, ctl, par) != 0 ? 1 : 0;
}

// All cards are started before any is waited for, so the runs overlap. Test the result against -1,
// since 0 means that probe 0 failed.
int RunReadyAmplitudeProfiles(std::int32_t MaxDelay) {
  DelayMicroSec(kLoadedPauseMicros);
  StartDataCollection();
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    if (FiniEnsemble(p, MaxDelay) != 0) return p;
    ResetKelPc(p);
  }
  return -1;
}

std::int32_t DspDataWaitMicros() {
  // A tick lasts half a RAM cycle: at a RAM_FREQUENCY of 1000000, 200000 ticks make 100000 us and
  // the function returns 100100. A frequency of 0 gives the 1000 us minimum instead of a division
  // by zero.
  const double ping = RAM_FREQUENCY > 0 ? JexSys.RamCyclesPerPing * 1e6 / (2.0 * RAM_FREQUENCY) : 0;
  const auto micros = static_cast<std::int32_t>(ping) + 100;
  return micros < 1000 ? 1000 : micros;
}

int GetDspData() {
  const std::int32_t limit = DspDataWaitMicros();
  // Until a slot's record is read in this pass it holds zeros and counts as missing, so
  // a pass that gives up early leaves no earlier ensemble behind as a new one.
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    JexDat[p] = JexDatType{};
    DspDataMissing[p] = 1;
  }
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    // Once the displayed probe's card has its ensemble, the others close the same ping:
    // poll without a pause first, then in steps of the calibrated delay up to the limit.
    std::int32_t waited = 0;
    // `waited` starts again for each card and adds up only the nominal pauses, so the real wait
    // can be somewhat longer than the limit.
    while (!DspDataIsAvailable(p) && waited < limit) {
      DelayMicroSec(kPollStepMicros);
      waited += kPollStepMicros;
    }
    // Checked again because the bit may have come up during the last pause. A silent card keeps
    // the zeros and the missing flag set above.
    if (!DspDataIsAvailable(p)) continue;
    if (DisableDsp(p) != 0) {
      AddKelPcErrMsg(p, "GetDspData", "");
      return 1;
    }
    const std::int16_t page = GetDspPage(p);
    const DspCtlType ctl = ReadCtl(p);
    std::uint16_t rec[kEnsRecordWords];
    // Record 2 starts at word 1024 + 9 x 2 = 1042; the last one, 255, starts at 3319.
    ReadDataRam(p, kDspBlockPage, static_cast<std::uint16_t>(kEnsRingAddress + kEnsRecordWords * LastEnsSeqNum),
                rec, kEnsRecordWords);
    // Data ready is cleared only when the host has caught up with the DSP. If newer records are
    // waiting, the bit stays set and the next pass reads on without delay.
    if (LastEnsSeqNum == ctl.PCEnsSeqNum) WriteKelPcRegister(p, kKelPcDataReadyClear, 0);
    SetDataRamPage(p, page);
    // The page is restored and the RAM given back before the error check, so the DSP is not locked
    // out while the console waits for a key.
    EnableDsp(p);
    // Any finish counts as an error here, unlike in CheckDspFiniErr, because velocity collection
    // is meant to go on.
    if (ctl.PCDspErr != 0 || ctl.PCDspFini != 0) {
      pc::gotoxy(1, 2);
      pc::StdPrintf("\nERROR: Probe: %6d     DSP Err: %6d       Fini: %6d", p, ctl.PCDspErr, ctl.PCDspFini);
      pc::StdFlush();
      pc::ReadStandardInputChar();
      return 1;
    }
    for (int b = 0; b < JexConf[p].ProbeNbeams && b < 3; ++b) {
      // The cast recovers the sign, and the division turns 0.1 mm/s into m/s: 12345 becomes 1.2345
      // and 0xFFFF becomes -0.0001.
      JexDat[p].XYZVel[b] = static_cast<float>(static_cast<std::int16_t>(rec[3 * b]) / 10000.0);
      JexDat[p].Amp[b] = static_cast<std::uint8_t>(rec[3 * b + 1] & 0xFF);
      JexDat[p].Cm[b] = static_cast<std::uint8_t>(rec[3 * b + 2] & 0xFF);
    }
    DspDataMissing[p] = 0;
  }
  // Reached even when some cards were silent, so their record at this index is skipped, which
  // keeps the probes in step. 255 wraps to 0.
  LastEnsSeqNum = static_cast<std::int16_t>((LastEnsSeqNum + 1) % kEnsRingRecords);
  return 0;
}
