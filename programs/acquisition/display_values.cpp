/*
 * Turns the samples of one probe into the numbers and trace values of the acquisition screen. A
 * run's means are seeded by StartDisplayMeans and moved on by StepDisplayMeans;
 * CompMeanDisplayValues turns them into display values, or CurrentSampleDisplayValues takes these
 * straight from a sample, and FormatDisplayTexts prints either result. All state lives in
 * structures the caller passes in, so the seeding must come before the first step.
 */
#include "programs/acquisition/display_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/graphics/curves.h"

namespace {

// Clamps the beam count to 0 to 3, so that loops over it stay inside the three-entry arrays.
int Beams(int nbeams) { return nbeams < 0 ? 0 : nbeams > 3 ? 3 : nbeams; }

// The "%5d" of trunc(value + 0.5), kept to what an int holds.
int RoundedForText(float value) {
  // The range tests come before the cast, because converting an out-of-range double to int is
  // undefined. Truncation goes toward zero, so 3.6 gives 4 but -3.6 gives -3.
  const double r = static_cast<double>(value) + 0.5;
  if (!(r > -1e9)) return -999999999;  // NaN too
  if (r > 1e9) return 999999999;
  return static_cast<int>(r);
}

}  // namespace

std::int32_t DisplayFilterLength(const char* seconds_text, float sr) {
  char* end = nullptr;
  const long seconds = std::strtol(seconds_text, &end, 10);
  // The negated test also rejects a NaN rate.
  if (end == seconds_text || !(sr > 0)) return 1;
  const float t = 1.0f / sr;
  // Adding 0.999999 before truncating rounds up. At 25 Hz the float period lies just under 0.04,
  // so 3 s gives about 75.000002, and the sum passes 76.
  const double n = std::trunc(static_cast<double>(seconds) / static_cast<double>(t) + 0.999999);
  // Zero or negative seconds end here.
  if (!(n >= 1)) return 1;
  if (n > 2147483647.0) return 2147483647;
  return static_cast<std::int32_t>(n);
}

void ComputeUserVel(const float velocity[3], int nbeams, float vel_scale, float user_vel[3]) {
  for (int j = 0; j < Beams(nbeams); ++j) user_vel[j] = velocity[j] * vel_scale;
}

float MeanSnr(const std::uint8_t amp[3], const std::int16_t noise_level[3], int nbeams) {
  const int n = Beams(nbeams);
  if (n == 0) return 0;
  int sum = 0;
  for (int j = 0; j < n; ++j)
    sum += static_cast<std::int16_t>(amp[j] - noise_level[j]);  // a signed 16-bit difference
  return static_cast<float>(sum * (0.43 / n));
}

float MeanCor(const std::uint8_t cm[3], int nbeams) {
  const int n = Beams(nbeams);
  if (n == 0) return 0;
  int sum = 0;
  for (int j = 0; j < n; ++j) sum += cm[j];
  return static_cast<float>(sum * (1.0 / n));
}

float AnalogTraceValue(bool ad_shown, std::int16_t counts, float ad_scale, float vel_scale,
                       float bad) {
  return ad_shown ? static_cast<float>(counts) * ad_scale - vel_scale : bad;
}

void VelocityTraceValues(const float user_vel[4], int itr, float out[4]) {
  for (int k = 0; k < 4; ++k) out[k] = user_vel[k];
  // The fourth value passes through whatever itr is.
  if (itr < 1 || itr > 3) return;
  for (int k = 0; k < 3; ++k)
    if (k != itr - 1) out[k] = kRealGap;
}

float StartingVelocityNoise(float vel_scale, float range, float sr) {
  return static_cast<float>(vel_scale * 0.015 * range * std::sqrt(sr / 25.0));
}

void StartDisplayMeans(DisplayMeansType& m, const DisplaySampleType& s, float noise) {
  for (int j = 0; j < Beams(s.Nbeams); ++j) {
    m.DispVelAcc[j] = s.UserVel[j];
    m.DispSnrAcc[j] = s.Amp[j];
    m.DispCorAcc[j] = s.Cm[j];
    m.AccV[j] = s.UserVel[j];
    const double v = s.UserVel[j];
    // Adding the squared noise makes the first deviation equal the noise: velocity 10 and noise
    // 0.5 give 100.25 - 100 = 0.25, whose root is 0.5.
    m.AccV2[j] = v * v + static_cast<double>(noise) * noise;
  }
  m.DispAdAcc = s.AdShown ? static_cast<float>(s.Ad) : 0.0f;
}

// Each mean becomes ((n - 1) x mean + sample) / n: with n = 4, a mean of 10 and a sample of 14
// give 11. With n = 1 the sample replaces the mean.
void StepDisplayMeans(DisplayMeansType& m, const DisplaySampleType& s, std::int32_t n) {
  if (n < 1) n = 1;
  const float w = static_cast<float>(1.0 / n);
  const float keep = static_cast<float>(n - 1);
  const double keep_d = static_cast<double>(n - 1);
  for (int j = 0; j < Beams(s.Nbeams); ++j) {
    const float v = s.UserVel[j];
    m.DispVelAcc[j] = (keep * m.DispVelAcc[j] + v) * w;
    m.DispSnrAcc[j] = (keep * m.DispSnrAcc[j] + s.Amp[j]) * w;
    m.DispCorAcc[j] = (keep * m.DispCorAcc[j] + s.Cm[j]) * w;
    const double vd = v;
    m.AccV[j] = (keep_d * m.AccV[j] + vd) * w;
    m.AccV2[j] = (keep_d * m.AccV2[j] + vd * vd) * w;
    // Being inside the beam loop, this leaves the analog mean unchanged for a probe without beams.
    if (s.AdShown) m.DispAdAcc = (keep * m.DispAdAcc + static_cast<float>(s.Ad)) * w;
  }
}

void CompMeanDisplayValues(const DisplayMeansType& m, const std::int16_t noise_level[3],
                           int nbeams, DisplayValuesType& v) {
  for (int j = 0; j < Beams(nbeams); ++j) {
    v.DispVel[j] = m.DispVelAcc[j];
    v.DispCor[j] = m.DispCorAcc[j];
    v.DispSnr[j] = static_cast<float>((m.DispSnrAcc[j] - noise_level[j]) * 0.43);
    const auto var = static_cast<float>(m.AccV2[j] - m.AccV[j] * m.AccV[j]);
    // Rounding can leave a tiny negative variance for a steady velocity; it counts as 0, since its
    // root would be NaN.
    float sd = var > 0 ? std::sqrt(var) : 0.0f;
    if (sd > 999.0f) sd = 999.0f;
    v.DispVar[j] = sd;
  }
  v.DispAd = m.DispAdAcc;
}

void CurrentSampleDisplayValues(const DisplaySampleType& s, const std::int16_t noise_level[3],
                                DisplayValuesType& v) {
  // Reads three entries whatever Nbeams says, so the sample's arrays must hold three. DispVar
  // keeps its earlier values, as one sample has no deviation.
  for (int j = 0; j < 3; ++j) {
    v.DispVel[j] = s.UserVel[j];
    v.DispSnr[j] = static_cast<float>((s.Amp[j] - noise_level[j]) * 0.43);
    v.DispCor[j] = s.Cm[j];
  }
  v.DispAd = s.AdShown ? static_cast<float>(s.Ad) : 0.0f;
}

void FormatDisplayTexts(const DisplayValuesType& v, bool ad_shown, DisplayTextsType& t) {
  for (int j = 0; j < 3; ++j) {
    std::snprintf(t.Vel[j], sizeof t.Vel[j], "%9.3f", static_cast<double>(v.DispVel[j]));
    std::snprintf(t.Snr[j], sizeof t.Snr[j], "%5d", RoundedForText(v.DispSnr[j]));
    const float cor = v.DispCor[j] >= 100.0f ? 100.0f : v.DispCor[j];
    std::snprintf(t.Cor[j], sizeof t.Cor[j], "%5d", RoundedForText(cor));
    std::snprintf(t.Var[j], sizeof t.Var[j], "%9.3f", static_cast<double>(v.DispVar[j]));
  }
  if (ad_shown)
    std::snprintf(t.Ad, sizeof t.Ad, "%9.1f", static_cast<double>(v.DispAd));
  else
    std::snprintf(t.Ad, sizeof t.Ad, "%s", "  ---  ");
}
