/*
 * Measures every ready probe in two amplitude runs and stores the results in JexCtl. The first run
 * supplies the noise levels, the second the cos/sin statistics from which the reference DACs are
 * set. In both, all ready cards are loaded before collection starts, and results are read only
 * after the run has ended. A failure ends the whole procedure, but values already stored for
 * earlier probes remain.
 */
#include "probe/noise_setup.h"

#include "drivers/card/kelpc.h"
#include "probe/card_timing.h"
#include "probe/dsp_control.h"
#include "probe/probe_tables.h"

namespace {

constexpr std::int16_t kRunPings = 10;
constexpr std::int16_t kRunSamples = 60;
constexpr std::int32_t kRunTimeout = 500000;

// The settings of the first run; the second changes only Nxmt and FirstSamp, so the DACs stay at 0
// and 255 for both.
JexCtlType RunParameters() {
  JexCtlType r;
  r.Nlag = 1;
  r.Nxmt[0] = 0;
  r.FirstSamp[0] = 100;
  r.Nsamp = kRunSamples;
  r.SampInterval = 3;
  r.BeamDelay = 1000;
  r.PingDelay = 0;
  r.RefDac[0] = 0;
  r.RefDac[1] = 255;
  return r;
}

bool InRange(int v) { return v >= 0 && v <= 255; }

}  // namespace

int CompAndCheckNoiseLevel(const std::int16_t* amp, int nsamp, int nbeam, std::int16_t* Noise) {
  bool bad = false;
  for (int j = 0; j < nbeam; ++j) {
    // With 60 samples, beam 1 starts at word 60. A sum of 1519 gives level 25, and a sum of -59
    // truncates to 0 and still passes the range check.
    std::int32_t sum = 0;
    for (int i = 0; i < nsamp; ++i) sum += amp[j * nsamp + i];
    const std::int32_t level = nsamp > 0 ? sum / nsamp : 0;
    Noise[j] = static_cast<std::int16_t>(level);
    bad = bad || !InRange(level);
  }
  return bad ? 1 : 0;
}

int AdjustRefDacs(const DspCSstatType& s, JexCtlType& ctl) {
  // A maximum below its minimum gives a negative span and is rejected here too, before ctl is
  // touched.
  if (!InRange(s.MeanCos) || !InRange(s.MeanSin) || !InRange(s.MaxCos - s.MinCos) ||
      !InRange(s.MaxSin - s.MinSin))
    return 1;
  const std::int16_t stat[6] = {s.MinCos, s.MaxCos, s.MeanCos, s.MinSin, s.MaxSin, s.MeanSin};
  for (int i = 0; i < 6; ++i) ctl.CSstat[i] = stat[i];
  // Minima of 60 and 50 with maxima of 180 and 190 give DACs of 32 and 198. A minimum of 10 would
  // give -8 and is held at 0; a maximum of 250 would give 258 and is held at 255.
  const int lo = (s.MinCos < s.MinSin ? s.MinCos : s.MinSin) - 18;
  const int hi = (s.MaxCos > s.MaxSin ? s.MaxCos : s.MaxSin) + 8;
  ctl.RefDac[0] = static_cast<std::int16_t>(lo > 0 ? lo : 0);
  ctl.RefDac[1] = static_cast<std::int16_t>(hi <= 255 ? hi : 255);
  return 0;
}

int CheckAndAdjustCSchannels(int probe) {
  std::uint16_t words[kDspCSstatWords];
  ReadDataRam(probe, kDspBlockPage, kDspCSstatAddress, words, kDspCSstatWords);
  return AdjustRefDacs(DecodeDspCSstat(words), JexCtl[probe]);
}

int GetNoiseLevelAndCsSettings() {
  JexCtlType run = RunParameters();
  const DspParType par = AmplitudeRunPar(kRunPings, kRunSamples);
  auto fail = [](int p) {
    AddKelPcErrMsg(p, "GetNoiseLevelAndCsSettings", "");
    return 1;
  };

  // Pass 1: no transmit, the noise of each beam.
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    if (LoadAmplitudeRun(p, run, par) != 0) return fail(p);
  }
  // A result of 0 or more is the slot of the probe that failed; a negative one means that all ran.
  if (const int p = RunReadyAmplitudeProfiles(kRunTimeout); p >= 0) return fail(p);
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    std::int16_t profiles[3 * kRunSamples];
    ReadDataRam(p, kProfilePage, kProfileAddress, profiles, 3 * kRunSamples);
    if (CompAndCheckNoiseLevel(profiles, kRunSamples, 3, JexCtl[p].NoiseLevel) != 0) return fail(p);
  }

  // Pass 2: a coded pulse with the reference DACs wide open, the cos/sin statistics.
  run.Nxmt[0] = -1;
  run.FirstSamp[0] = 60;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    TurnOnRec(p);
    // Made afresh for each probe, so nothing SetupDsp may do to it carries over to the next card.
    DspCtlType ctl = AmplitudeRunCtl();
    if (SetKelPcTiming(p, 0, 3, run) != 0 || SetupDsp(p, ctl, par) != 0) return fail(p);
  }
  DelayMicroSec(30 * 1000);  // 30 ms for the loaded cards
  StartDataCollection();
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    if (FiniEnsemble(p, kRunTimeout) != 0) return fail(p);
    ResetKelPc(p);
    if (CheckAndAdjustCSchannels(p) != 0) return fail(p);
  }
  return 0;
}
