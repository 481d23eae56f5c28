// Speed of sound in water by the UNESCO 1983 algorithm (the equation of Chen and Millero,
// 1977, in the 1983 standard's coefficients, not the 1995 ones for ITS-90). The one
// formula of the whole system: the probe control's GetSoundSpeed and the simulated
// water behind the KelPc cards both use it, so a setup whose temperature and salinity
// match the water's gets the water's own sound speed.
#pragma once

#include <cmath>

namespace pc::acoustic {

// `S` salinity (practical salinity, parts per thousand), `T` temperature in °C, `P`
// pressure in decibars; returns the speed of sound in m/s. The standard's range is
// S 0-40, T 0-40 °C, P 0-10000 dbar; outside it the same formula applies unchecked.
//
// Every coefficient polynomial is evaluated by Horner's rule, first in T and then in the
// pressure in bars, in the standard's own order, so that its check values come out.
inline double UnescoSoundSpeed(double S, double T, double P) {
  const double p = P / 10.0;
  const double sr = std::sqrt(std::fabs(S));

  const double d = 1.727e-3 - 7.9836e-6 * p;

  const double b1 = 7.3637e-5 + 1.7945e-7 * T;
  const double b0 = -1.922e-2 - 4.42e-5 * T;
  const double b = b0 + b1 * p;

  const double a3 = (-3.389e-13 * T + 6.649e-12) * T + 1.100e-10;
  const double a2 = ((7.988e-12 * T - 1.6002e-10) * T + 9.1041e-9) * T - 3.9064e-7;
  const double a1 = (((-2.0122e-10 * T + 1.0507e-8) * T - 6.4885e-8) * T - 1.2580e-5) * T + 9.4742e-5;
  const double a0 = (((-3.21e-8 * T + 2.006e-6) * T + 7.164e-5) * T - 1.262e-2) * T + 1.389;
  const double a = ((a3 * p + a2) * p + a1) * p + a0;

  const double c3 = (-2.3643e-12 * T + 3.8504e-10) * T - 9.7729e-9;
  const double c2 = (((1.0405e-12 * T - 2.5335e-10) * T + 2.5974e-8) * T - 1.7107e-6) * T + 3.1260e-5;
  const double c1 = (((-6.1185e-10 * T + 1.3621e-7) * T - 8.1788e-6) * T + 6.8982e-4) * T + 0.153563;
  const double c0 =
      ((((3.1464e-9 * T - 1.47800e-6) * T + 3.3420e-4) * T - 5.80852e-2) * T + 5.03711) * T + 1402.388;
  const double cw = ((c3 * p + c2) * p + c1) * p + c0;

  return cw + (a + b * sr + d * S) * S;
}

}  // namespace pc::acoustic
