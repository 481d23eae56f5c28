// Speed of sound in water by the UNESCO 1983 algorithm (the equation of Chen and Millero,
// 1977, in the 1983 standard's coefficients, not the 1995 ones for ITS-90).
#pragma once

// `S` salinity (practical salinity, parts per thousand), `T` temperature in °C, `P`
// pressure in decibars; returns the speed of sound in m/s. The standard's range is
// S 0-40, T 0-40 °C, P 0-10000 dbar; outside it the same formula applies unchecked.
double GetSoundSpeed(double S, double T, double P);
