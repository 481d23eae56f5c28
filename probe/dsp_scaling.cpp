/*
 * Clears both DSP blocks, then fills the control words, the counts and their products, and last
 * the scale words and the transform. The first check that fails returns its text at once and
 * leaves the blocks partly filled, so the returned string must be looked at before either block is
 * used. Scale words derived from the run's floats are worked out in long double and stored through
 * Unsigned16.
 */
#include "probe/dsp_scaling.h"

#include <cmath>
#include <cstdio>

namespace {

using Real = long double;

// Truncates toward zero; false when the result does not fit 0 to 65535.
bool Unsigned16(Real v, std::uint16_t& out) {
  // NaN compares false with both bounds below, so without this test it would reach the cast, which
  // is undefined for it.
  if (!std::isfinite(v)) return false;
  const Real t = std::trunc(v);
  // The bounds apply after truncation: 65535.9 is stored as 65535 and -0.5 as 0, while 65536 is
  // refused.
  if (t < 0 || t > 65535) return false;
  out = static_cast<std::uint16_t>(t);
  return true;
}

std::string OutOfRange(const char* word, Real v) {
  char text[96];
  // "%.0Lf" rounds, so truncating first makes the text show the value that was tested: 65536.7
  // prints as 65536.
  std::snprintf(text, sizeof text, "Scale word %s out of range: %.0Lf", word, std::trunc(v));
  return text;
}

}  // namespace

std::string MakeVelocityBlocks(const JexSysParType& sys, const JexConfType& conf,
                               const JexCtlType& ctl, std::int16_t corr_threshold,
                               int sync_mode, int slave, DspCtlType& c, DspParType& p) {
  c = DspCtlType{};
  p = DspParType{};
  c.PCDspGo = 1;
  c.PCDspTask = kDspTaskVelocity;
  c.PCSlave = static_cast<std::int16_t>(slave);
  c.PCExtSync = static_cast<std::int16_t>(sync_mode);

  // This bound also keeps the lag loop below inside Ua and lag_words.
  if (ctl.Nlag < 1 || ctl.Nlag > 3) return "Number of lags out of range: " + std::to_string(ctl.Nlag);

  p.PCNping = 1;
  p.PCNbeam = conf.ProbeNbeams;
  p.PCNlag = ctl.Nlag;
  p.PCNpulse = 2;
  p.PCNsamp = ctl.Nsamp;
  // Each product uses the ones before it, so the order matters. With 3 beams, 2 lags and 10
  // samples: 30 words per pulse, 60 per lag, 120 per beam, 6 accumulator lags and 84 terms.
  p.PCWperPulse = static_cast<std::int16_t>(3 * p.PCNsamp);
  p.PCWperLag = static_cast<std::int16_t>(p.PCNpulse * p.PCWperPulse);
  p.PCWperBeam = static_cast<std::int16_t>(p.PCNlag * p.PCWperLag);
  p.PCACSNsamp = static_cast<std::int16_t>((p.PCNbeam * p.PCNlag) * (p.PCNsamp * p.PCNpulse));
  p.PCNaccLags = static_cast<std::int16_t>(p.PCNbeam * p.PCNlag);
  p.PCNaccTerms = static_cast<std::int16_t>(14 * p.PCNaccLags);
  p.PCWperEns = static_cast<std::int16_t>(3 * p.PCNbeam);
  p.PCNCycPerPing = sys.RamCyclesPerPing;
  p.PCNCycPerEns = sys.RamCyclesPerEns;
  p.PCCorrTreshold = static_cast<std::uint16_t>(corr_threshold);
  p.PCAnOutScale2 = 8;
  for (int i = 0; i < 3; ++i) p.PCNoiseLevel[i] = static_cast<std::uint16_t>(ctl.NoiseLevel[i]);

  // Written as a negation so that NaN is refused too. A range of 2.5 gives 671.08, stored as 671;
  // ranges of about 0.0256 and below overflow the word.
  if (!(ctl.VelRange > 0)) return "Velocity range must be above 0";
  const Real scale1 = 1677.7216L / static_cast<Real>(ctl.VelRange);
  if (!Unsigned16(scale1, p.PCAnOutScale1)) return OutOfRange("PCAnOutScale1", scale1);

  Real m = 0;
  // The same m multiplies PCPhaseToVel1 and divides the matrix at the end, so the two must change
  // together.
  for (float x : conf.XformMat) m = std::fmax(m, std::fabs(static_cast<Real>(x)));
  if (!(m > 0)) return "Transform matrix is all zeros";

  const Real ua0 = ctl.Ua[0];
  if (!(ua0 > 0)) return "First lag has no ambiguity velocity";
  const Real ptv1 = ua0 * (20000.0L * m) / 4.0L;
  if (!Unsigned16(ptv1, p.PCPhaseToVel1)) return OutOfRange("PCPhaseToVel1", ptv1);
  p.PCUa1 = 32768;
  p.PCUah1 = 16384;

  struct LagWords {
    std::uint16_t *ptv, *ua, *uah;
    const char* name;
  };
  const LagWords lag_words[2] = {{&p.PCPhaseToVel2, &p.PCUa2, &p.PCUah2, "PCPhaseToVel2"},
                                 {&p.PCPhaseToVel3, &p.PCUa3, &p.PCUah3, "PCPhaseToVel3"}};
  for (int k = 1; k < ctl.Nlag; ++k) {
    // d = 0.5 gives 32768, 16384 and 8192; d = 1 already gives 65536 and is refused. Words of a
    // lag not in use stay 0 from the clearing above.
    const Real d = static_cast<Real>(ctl.Ua[k]) / ua0;
    const LagWords& w = lag_words[k - 1];
    // 65536 d is the largest of the three: when it fits, the others do.
    if (!Unsigned16(65536.0L * d, *w.ptv)) return OutOfRange(w.name, 65536.0L * d);
    Unsigned16(32768.0L * d, *w.ua);
    Unsigned16(16384.0L * d, *w.uah);
  }

  // Dividing by m makes the largest element exactly 16384 or -16384, so the results fit a signed
  // word.
  for (int i = 0; i < 9; ++i)
    p.PCXformMat[i] = static_cast<std::int16_t>(std::trunc(16384.0L * conf.XformMat[i] / m));
  return "";
}
