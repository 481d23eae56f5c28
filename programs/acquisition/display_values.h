// The numbers of the acquisition screen, computed apart from the drawing: the displayed
// probe's per-sample values, the running means behind the numbers (a first-order filter
// of N samples), the display values made from them and their texts. Nothing here draws,
// allocates or reads the program's globals; realtime_display.h feeds it.
//
// Arithmetic is single precision where the screen's variables are floats (the velocity,
// ratio, correlation and analog means), double for the two velocity moments, so the
// standard deviation does not vanish in the cancellation of AccV2 - AccV^2.
#pragma once

#include <cstdint>

// The running means, one entry per beam.
struct DisplayMeansType {
  float DispVelAcc[3] = {};  // velocity, display units
  float DispSnrAcc[3] = {};  // amplitude, counts
  float DispCorAcc[3] = {};  // correlation, %
  double AccV[3] = {};       // mean velocity
  double AccV2[3] = {};      // mean squared velocity
  float DispAdAcc = 0;       // analog channel shown, counts
};

// What the numbers show.
struct DisplayValuesType {
  float DispVel[3] = {};
  float DispSnr[3] = {};  // dB over the noise level
  float DispCor[3] = {};
  float DispVar[3] = {};  // standard deviation of the velocity, at most 999
  float DispAd = 0;
};

// One sample of the displayed probe as the means take it.
struct DisplaySampleType {
  const float* UserVel;      // three velocities, display units
  const std::uint8_t* Amp;   // three amplitudes
  const std::uint8_t* Cm;    // three correlations
  int Nbeams;                // beams of the probe, 0 to 3
  bool AdShown;              // an analog channel is on and chosen (AdOn, Iad < 8)
  std::int16_t Ad;           // that channel's counts
};

// The filter length of `seconds_text` (a number of seconds, "%d", leading blanks
// allowed) at `sr` samples a second: seconds / (1 / sr) rounded up (the period taken
// in single precision, as the screen always has: 3 s at 25 Hz gives 76), at least 1.
// Held in 32 bits: 1200 s at 100 Hz is 120000 samples. A text without a number gives 1.
std::int32_t DisplayFilterLength(const char* seconds_text, float sr);

// UserVel[j] = velocity[j] x vel_scale for the probe's beams; the other entries stay.
void ComputeUserVel(const float velocity[3], int nbeams, float vel_scale, float user_vel[3]);
// The mean signal-to-noise ratio, sum of (Amp - NoiseLevel) x 0.43 / nbeams, and the
// mean correlation, sum of Cm / nbeams; 0 for a probe without beams.
float MeanSnr(const std::uint8_t amp[3], const std::int16_t noise_level[3], int nbeams);
float MeanCor(const std::uint8_t cm[3], int nbeams);

// The analog curve's value: counts x ad_scale - vel_scale, so 0 to 4095 span the
// velocity plot; `bad` (above its top) when no channel is shown.
float AnalogTraceValue(bool ad_shown, std::int16_t counts, float ad_scale, float vel_scale,
                       float bad);
// The four values handed to the velocity trace: user_vel[0..3], with the velocities
// that `itr` does not trace (1 Vx only, 2 Vy only, 3 Vz only) replaced by the gap
// value 1e30. Any other `itr` traces all three.
void VelocityTraceValues(const float user_vel[4], int itr, float out[4]);

// The velocity variance that the means start from: vel_scale x 0.015 x range (m/s) x
// sqrt(sr / 25), the probe's noise at that rate, as a float.
float StartingVelocityNoise(float vel_scale, float range, float sr);
// The first sample of a run: every mean starts from it, AccV2 from its square plus
// noise squared; the analog mean from its counts, or 0 when no channel is shown.
void StartDisplayMeans(DisplayMeansType& m, const DisplaySampleType& s, float noise);
// One step of every mean with weight 1 / n (n at least 1). The analog mean steps once per
// beam, so a three-beam probe pulls it in three times as fast.
void StepDisplayMeans(DisplayMeansType& m, const DisplaySampleType& s, std::int32_t n);
// The display values of the probe's beams from the means (the others are left as they
// were); the analog value always.
void CompMeanDisplayValues(const DisplayMeansType& m, const std::int16_t noise_level[3],
                           int nbeams, DisplayValuesType& v);
// While the display is paused: the current sample's own values for all three entries.
void CurrentSampleDisplayValues(const DisplaySampleType& s, const std::int16_t noise_level[3],
                                DisplayValuesType& v);

// The texts of the numbers: velocities and deviations "%9.3f", ratios and correlations
// (at most 100) "%5d" of the value + 0.5 truncated, the analog mean "%9.1f" or "  ---  "
// when no channel is shown.
struct DisplayTextsType {
  char Vel[3][16];
  char Snr[3][16];
  char Cor[3][16];
  char Var[3][16];
  char Ad[16];
};
void FormatDisplayTexts(const DisplayValuesType& v, bool ad_shown, DisplayTextsType& t);
