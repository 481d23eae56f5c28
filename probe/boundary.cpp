/*
 * Finds the distance to a boundary from an amplitude profile and moves the pulse lags away from
 * strong echoes. GetBoundAndAdjustLags loads a run on each ready probe, starts them together, then
 * passes each probe's profiles to FindBoundary and, unless disabled, AdjustLags. Profiles lie beam
 * after beam, nsamp samples each. Results go into JexCtl and VolumeBoundaryRange, where a range of
 * -1 means that no boundary was found.
 */
#include "probe/boundary.h"

#include <algorithm>
#include <cmath>

#include "drivers/card/kelpc.h"
#include "probe/card_timing.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_definitions.h"
#include "probe/setup_records.h"

float VolumeBoundaryRange[kProbeSlots] = {};

namespace {

constexpr int kMaxProfileSamples = 200;
constexpr std::int32_t kRunTimeout = 1000000;
constexpr float kVolumeOffset = 0.004f;
constexpr float kOceanOffset = 0.03f;

}  // namespace

// Takes the first rise of at least `threshold` over five samples, finds the maximum in the 15
// samples from there, and fits a parabola around it. The result is the fitted peak's fractional
// sample position less 6, or -1 when there is no usable peak.
float FindPeak(const std::int16_t* A, int istart, int nsamp, int threshold) {
  int front = -1;
  // The bound keeps both A[i + 5] and the 15-sample window from `front` inside the profile.
  for (int i = std::max(istart, 0); i < nsamp - 15; ++i) {
    if (A[i + 5] - A[i] >= threshold) {
      front = i;
      break;
    }
  }
  if (front < 0) return -1;

  int imax = 0;
  int vmax = 0;
  for (int i = front; i < front + 15; ++i) {
    if (A[i] > vmax) {
      vmax = A[i];
      imax = i;
    }
  }

  // The 11 points around the maximum, those of them inside the profile.
  const int first = std::max(imax - 5, 0);
  const int last = std::min(imax + 5, nsamp - 1);
  const int n = last - first + 1;
  if (n < 3) return -1;
  float ym = 0, x1m = 0, x2m = 0;
  for (int x = first; x <= last; ++x) {
    const auto fx = static_cast<float>(x);
    ym += static_cast<float>(A[x]);
    x1m += fx;
    x2m += fx * fx;
  }
  ym /= static_cast<float>(n);
  x1m /= static_cast<float>(n);
  x2m /= static_cast<float>(n);
  // Sums about the means drop the constant term of the fit, leaving two equations for the linear
  // (b2) and quadratic (b3) coefficients.
  float s11 = 0, s22 = 0, s12 = 0, s1y = 0, s2y = 0;
  for (int x = first; x <= last; ++x) {
    const auto fx = static_cast<float>(x);
    const float d1 = fx - x1m;
    const float d2 = fx * fx - x2m;
    const float dy = static_cast<float>(A[x]) - ym;
    s11 += d1 * d1;
    s22 += d2 * d2;
    s12 += d1 * d2;
    s1y += d1 * dy;
    s2y += d2 * dy;
  }
  const float det = s12 * s12 - s11 * s22;
  if (det == 0) return -1;
  const float b2 = (s12 * s2y - s1y * s22) / det;
  const float b3 = (s12 * s1y - s2y * s11) / det;
  // A nearly straight fit has no usable vertex. With b2 = 8 and b3 = -0.1 the vertex is at 40 and
  // the result is 34.
  if (std::fabs(b3) <= 0.01f) return -1;
  return -b2 / (2 * b3) - 6.0f;
}

float CombineBeamEchoes(const float* z, int nbeams) {
  if (nbeams <= 1) return z[0];
  if (nbeams == 2) {
    if (z[0] >= 0 && z[1] >= 0 && std::fabs(z[1] - z[0]) < 3.0f) return (z[0] + z[1]) / 2;
    return -1;
  }
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  float dz[3];
  for (int k = 0; k < 3; ++k) {
    const float a = z[pairs[k][0]], b = z[pairs[k][1]];
    // A beam without an echo puts its pairs out of reach of both limits, so the other two beams
    // can still agree.
    dz[k] = a > 0 && b > 0 ? std::fabs(a - b) : 1e10f;
  }
  if (dz[0] < 3.0f && dz[1] < 3.0f && dz[2] < 3.0f) return (z[0] + z[1] + z[2]) / 3;
  // The first pair that agrees wins, not the closest: 10, 11.5 and 13 give 10.75 from the first
  // two.
  for (int k = 0; k < 3; ++k)
    if (dz[k] < 2.0f) return (z[pairs[k][0]] + z[pairs[k][1]]) / 2;
  return -1;
}

void FindBoundary(int p, const std::int16_t* a, int nsamp) {
  JexCtlType& ctl = JexCtl[p];
  const int nbeams = std::clamp<int>(JexConf[p].ProbeNbeams, 1, 3);
  float z[3] = {-1, -1, -1};
  // The search starts at sample ctl.Nsamp, so a rise that begins earlier is ignored.
  for (int b = 0; b < nbeams; ++b) z[b] = FindPeak(a + b * nsamp, ctl.Nsamp, nsamp, JexProc.BoundaryTreshold);
  const float d = CombineBeamEchoes(z, nbeams);
  if (d < 0) {
    ctl.BoundaryRange = -1;
    VolumeBoundaryRange[p] = -1;
    return;
  }
  const float r1 = ctl.RangeFact1, r2 = ctl.RangeFact2;
  const auto s = static_cast<float>(ctl.SampInterval);
  // `x` is a time in sample intervals, hence the divisions by SampInterval before `d`, itself in
  // samples, is added.
  auto range = [&](float x) { return r1 * x + r2 / x; };
  float v = 0;
  if (JexOcean == 1) {
    // The shift takes 0.015 off the linear term and 0.03 is added back. Both ranges get it, so in
    // their difference only the r2 / x terms can change.
    const float xo = kOceanOffset / (2 * r1);
    ctl.BoundaryRange = range(static_cast<float>(ctl.FirstSamp[0]) / s + d - xo) + kOceanOffset;
    v = range(static_cast<float>(ctl.PeakPos) / s - xo) + kOceanOffset;
  } else {
    ctl.BoundaryRange = range(static_cast<float>(ctl.FirstSamp[0]) / s + d);
    v = range(static_cast<float>(ctl.PeakPos) / s);
  }
  VolumeBoundaryRange[p] = ctl.BoundaryRange - v + kVolumeOffset;
}

// Only clears entries, so calls for several beams add up in one map that the caller has filled
// with ones. With nback 2 and nforward 5, a strong sample 20 clears 18 to 25.
void FindGoodLag(std::int16_t* map, const std::int16_t* A, int istart, int nsamp, int threshold,
                 int nback, int nforward) {
  auto clear = [&](int from, int to) {
    for (int k = std::max(from, 0); k <= to && k < nsamp; ++k) map[k] = 0;
  };
  clear(istart, istart + nback - 1);
  for (int j = std::max(istart + nback, 0); j < nsamp - nforward; ++j)
    if (A[j] >= threshold) clear(j - nback, j + nforward);
}

// One map entry stands for three units of lag. The search widens both ways from lag / 3 and tries
// the higher side first: for lag 100 with entry 33 cleared and 32 and 34 usable, it returns 102. 0
// means that none was found.
std::int16_t SearchGoodLagAround(const std::int16_t* map, int lag, int minlag, int maxlag, int nmap) {
  int kup = lag / 3, kdown = lag / 3;
  const int kmin = minlag / 3;
  const int kmax = maxlag / 3;
  auto usable = [&](int k) { return k >= 0 && k < nmap && map[k] != 0; };
  for (;;) {
    if (usable(kup)) return static_cast<std::int16_t>(3 * kup);
    if (usable(kdown)) return static_cast<std::int16_t>(3 * kdown);
    // The map holds nothing beyond its ends: the search stops there.
    const bool up = kup < kmax && kup < nmap - 1;
    const bool down = kdown > kmin && kdown > 0;
    if (up) ++kup;
    if (down) --kdown;
    if (!up && !down) return 0;
  }
}

void AdjustLags(int p, const std::int16_t* a, int nsamp) {
  JexCtlType& ctl = JexCtl[p];
  nsamp = std::clamp(nsamp, 0, kMaxProfileSamples);
  std::int16_t map[kMaxProfileSamples];
  std::fill(map, map + nsamp, std::int16_t{1});

  const int nbeams = std::clamp<int>(JexConf[p].ProbeNbeams, 0, 3);
  for (int b = 0; b < nbeams; ++b) {
    const std::int16_t* beam = a + b * nsamp;
    const int window = std::clamp<int>(ctl.Nsamp, 0, nsamp);
    std::int32_t sum = 0;
    for (int i = 0; i < window; ++i) sum += beam[i];
    const std::int32_t apeak = window > 0 ? sum / window : 0;
    // The larger limit applies: a mean of 120 less 30 gives 90, which beats a noise level of 40
    // plus 20.
    const std::int32_t threshold = std::max<std::int32_t>(apeak - JexProc.LagPeakTreshold,
                                                          ctl.NoiseLevel[b] + JexProc.LagNoiseTreshold);
    FindGoodLag(map, beam, 0, nsamp, static_cast<int>(threshold), JexProc.LagBackBlank, JexProc.LagForwardBlank);
  }

  // The band around the sampling volume, where the second pulse would go out while the
  // first one's echo is sampled.
  if (ctl.SampInterval > 0) {
    // With PeakPos 60, Nsamp 9, LagXmtBlank 5 and an interval of 3, entries 14 to 26 are cleared.
    const int kp1 = (ctl.PeakPos - (3 * ctl.Nsamp) / 2 - JexProc.LagXmtBlank) / ctl.SampInterval;
    const int kp2 = (ctl.PeakPos + (3 * ctl.Nsamp) / 2 + 3) / ctl.SampInterval + 1;
    for (int k = std::max(kp1, 0); k <= kp2 && k < nsamp; ++k) map[k] = 0;
  }

  // Lags from here up are kept unchanged.
  const int max_adjusted = 3 * (JexProc.BoundaryNsamp - JexProc.LagForwardBlank);
  std::int16_t good[3];
  int n = 0;
  for (int j = 0; j < ctl.Nlag && j < 3; ++j) {
    const int lag = ctl.Lag[j];
    const int adjusted =
        lag < max_adjusted ? SearchGoodLagAround(map, lag, lag / 2, std::max(2 * lag, max_adjusted), nsamp) : lag;
    // A lag without a usable place is dropped and the later ones move up.
    if (adjusted != 0) good[n++] = static_cast<std::int16_t>(adjusted);
  }
  if (n > 1) {
    // Only the last two lags are compared: after 99, a last lag of 141 is below 148 and is
    // dropped.
    const int prev = good[n - 2];
    if (good[n - 1] < static_cast<int>(1.5 * prev) || good[n - 1] > static_cast<int>(3.0 * prev)) --n;
  }
  if (n > 0) {
    ctl.Nlag = static_cast<std::int16_t>(n);
    for (int j = 0; j < n; ++j) ctl.Lag[j] = good[j];
  } else {
    ctl.Nlag = 1;
    ctl.Lag[0] = 700;
  }
}

int GetBoundAndAdjustLags() {
  const int nsamp = std::clamp<int>(JexProc.BoundaryNsamp, 1, kMaxProfileSamples);
  JexCtlType run;
  run.Nlag = 1;
  run.Nxmt[0] = -1;
  run.Nsamp = static_cast<std::int16_t>(nsamp);
  run.BeamDelay = 3000;
  run.PingDelay = 0;
  run.RefDac[0] = 0;
  run.RefDac[1] = 255;
  const DspParType par = AmplitudeRunPar(JexProc.BoundaryNping, static_cast<std::int16_t>(nsamp));
  auto fail = [](int p) {
    AddKelPcErrMsg(p, "GetBoundAndAdjustLags", "");
    return 1;
  };

  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    // The run samples at the probe's own positions, because FindBoundary converts samples to range
    // with these same JexCtl values.
    run.FirstSamp[0] = JexCtl[p].FirstSamp[0];
    run.SampInterval = JexCtl[p].SampInterval;
    if (LoadAmplitudeRun(p, run, par) != 0) return fail(p);
  }
  // A result of 0 or more is the slot that failed; a negative one is success.
  if (const int p = RunReadyAmplitudeProfiles(kRunTimeout); p >= 0) return fail(p);
  for (int p = 0; p < kProbeSlots; ++p) {
    if (ProbeStatus[p] != kProbeReady) continue;
    // Three beams are read whatever the probe has, and the clamp on nsamp keeps them within the
    // buffer.
    std::int16_t profiles[3 * kMaxProfileSamples];
    ReadDataRam(p, kProfilePage, kProfileAddress, profiles, 3 * nsamp);
    FindBoundary(p, profiles, nsamp);
    if (!DisableLagAdjustment) AdjustLags(p, profiles, nsamp);
  }
  return 0;
}
