/*
 * Turns probe configurations and the global setups into the run parameters in JexCtl and the
 * display scales. SetJexParameters_1 has to run first, since it loads the sampling geometry and
 * the chosen row's lags; SetJexParameters_2 then derives ambiguity velocities and the common
 * section length from those lags. SetDesiredJexLags repeats just the lag step and relies on the
 * geometry already in JexCtl. SetScalingParameters writes no JexCtl entry and depends on the
 * setups and on which probes are ready.
 */
#include "probe/velocity_range.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "probe/value_lists.h"

// Zero until SetScalingParameters runs. The acquisition loop polls the card of DispProbe to decide
// whether a sample is due.
std::int16_t DispProbe = 0;
float VelScaleFact = 0;
float RangeScaleFact = 0;
float TraceVelScale = 0;
float MaxVelRange = 0;
float TraceTimeScale = 0;
float TraceTimeStep = 0;
float TraceAdBad = 0;
float TraceAdScale = 0;

namespace {

// A loaded setup record is used as it is; an index outside its list reads the nearest
// entry instead of memory behind the list.
int ListIndex(int i, int highest) { return std::clamp(i, 0, highest); }

// The entries are texts, so the number is parsed on each call. With VRMaxIVal as the limit an
// index of 5 reads "250" and not "USER", which would parse as 0.
double ListNumber(const char* const* list, int i, int highest) {
  return std::atof(list[ListIndex(i, highest)]);
}

// The row of the configuration's lag tables for the chosen velocity range.
int ChosenRow() { return ListIndex(UserSetup.Ivr, kJexConfRanges - 1); }

// Rounds halves away from zero into 16 bits; a value beyond them saturates.
std::int16_t RoundToInt16(double x) {
  // NaN passes through clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(x)) return 0;
  const double r = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
  return static_cast<std::int16_t>(std::clamp(r, -32768.0, 32767.0));
}

// PeakPos, SampInterval and Nsamp must already be set in JexCtl, because FirstSamp is computed
// from them.
void SetDesiredLagsOf(int p) {
  const JexConfType& conf = JexConf[p];
  JexCtlType& ctl = JexCtl[p];
  const int row = ChosenRow();
  ctl.Nlag = 0;
  for (int i = 0; i < 3; ++i) {
    if (conf.PulseLag[row][i] != 0) ++ctl.Nlag;
    ctl.Nxmt[i] = conf.Nxmt[row][i];
    ctl.Lag[i] = conf.PulseLag[row][i];
    ctl.LagDelay[i] = conf.LagDelay[row][i];
    // The halving is an integer division: with 8 samples the peak falls on the fifth.
    ctl.FirstSamp[i] = static_cast<std::int16_t>(ctl.PeakPos - ctl.SampInterval * (ctl.Nsamp / 2));
  }
}

}  // namespace

float ReadSpdRange() {
  if (UserSetup.UN == 0) return static_cast<float>(ListNumber(VRListM, UserSetup.Ivr, VRMaxIVal) * 0.01);
  return static_cast<float>(ListNumber(VRListE, UserSetup.Ivr, VRMaxIVal) * 0.3048);
}

void SetDesiredJexLags() {
  for (int p = 0; p < kProbeSlots; ++p)
    if (ProbeIsReady(p)) SetDesiredLagsOf(p);
}

void SetJexParameters_1() {
  const float cw = UserSetup.Cw;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!ProbeIsReady(p)) continue;
    const JexConfType& conf = JexConf[p];
    JexCtlType& ctl = JexCtl[p];
    ctl.Nsamp = conf.Nsamp;
    ctl.SampInterval = conf.SampInterval;
    if (DisablePeakAdjustment) {
      ctl.PeakPos = conf.NomPeakPos;
    } else {
      // Slower water brings the echo back later, so a Cw below CalCw moves the peak to a higher
      // position.
      const float x = static_cast<float>(conf.NomPeakPos) * (conf.CalCw / cw);
      ctl.PeakPos = RoundToInt16(x);
    }
    ctl.PingDelay = conf.PingDelay;
    // Must follow the assignments above, or FirstSamp would be centred on the previous peak.
    SetDesiredLagsOf(p);
    ctl.VelRange = ReadSpdRange();
    // Sample interval in seconds: 3 cycles at 1.25 MHz are 2.4 microseconds.
    const float ts = static_cast<float>(ctl.SampInterval / RAM_FREQUENCY);
    ctl.RangeFact1 = static_cast<float>(cw * 0.5 * ts);
    ctl.RangeFact2 = static_cast<float>((-0.5 / (cw * ts)) * conf.XmtRecDist * conf.XmtRecDist);
  }
}

void SetJexParameters_2() {
  // The ambiguity velocity times the lag in clock cycles; dividing by each lag below means a
  // longer lag has a smaller one.
  const float f = static_cast<float>(UserSetup.Cw * RAM_FREQUENCY / (2 * XMT_FREQUENCY));
  std::uint16_t longest = 0;
  for (int p = 0; p < kProbeSlots; ++p) {
    if (!ProbeIsReady(p)) continue;
    JexCtlType& ctl = JexCtl[p];
    // The cap keeps the index inside the three lag entries whatever Nlag holds.
    const int nlag = std::min<int>(ctl.Nlag, 3);
    int sum = 0;
    for (int i = 0; i < nlag; ++i) {
      sum += ctl.Lag[i] + ctl.LagDelay[i];
      ctl.Ua[i] = ctl.Lag[i] != 0 ? f / ctl.Lag[i] : 0.0f;
    }
    ctl.BeamDelay = static_cast<std::int16_t>(sum);
    longest = std::max(longest, static_cast<std::uint16_t>(ctl.BeamDelay));
  }
  // A second pass is needed because the longest section is known only after every ready probe has
  // been summed.
  for (int p = 0; p < kProbeSlots; ++p)
    if (ProbeIsReady(p)) JexCtl[p].BeamDelay = static_cast<std::int16_t>(longest);
}

void SetScalingParameters() {
  DispProbe = DisplaySetup.Idp;
  if (!ProbeIsReady(DispProbe)) {
    for (int p = 0; p < kProbeSlots; ++p) {
      if (ProbeIsReady(p)) {
        DispProbe = static_cast<std::int16_t>(p);
        DisplaySetup.Idp = DispProbe;
        break;
      }
    }
  }
  if (UserSetup.UN == 0) {
    VelScaleFact = 100.0f;
    RangeScaleFact = 100.0f;
    TraceVelScale = static_cast<float>(ListNumber(VSListM, DisplaySetup.Ivs, VSMaxIVal));
    MaxVelRange = static_cast<float>(ListNumber(VRListM, UserSetup.Ivr, VRMaxIVal));
  } else {
    VelScaleFact = 3.28084f;
    RangeScaleFact = 39.37008f;
    TraceVelScale = static_cast<float>(ListNumber(VSListE, DisplaySetup.Ivs, VSMaxIVal));
    MaxVelRange = static_cast<float>(ListNumber(VRListE, UserSetup.Ivr, VRMaxIVal));
  }
  TraceTimeScale = static_cast<float>(ListNumber(TSList, DisplaySetup.Its, TSMaxIVal));
  // SR must not be zero; 25 samples a second give 0.04 s.
  TraceTimeStep = 1.0f / UserSetup.SR;
  TraceAdBad = 2 * TraceVelScale;
  // 2048 counts equal one full scale of the velocity traces.
  TraceAdScale = 2 * TraceVelScale / 4096;
}
