// The run parameters derived from a probe's configuration, the user setup and the clock
// frequencies of the probe type: velocity range, sampling geometry, lags, ambiguity
// velocities, beam section length and range factors (JexCtl of every ready probe), and
// the display scale factors of the acquisition screen.
//
// Range factors: a time x after the transmit pulse, counted in sample intervals, lies at
// the distance r = RangeFact1 * x + RangeFact2 / x from the probe, which is the two-way
// path r = Cw t / 2 - XmtRecDist^2 / (2 Cw t) of a transmitter and receivers XmtRecDist
// apart, t the travel time.
#pragma once

#include <cstdint>

// Display scale globals, set by SetScalingParameters.
extern std::int16_t DispProbe;  // slot of the probe shown on the acquisition screen
extern float VelScaleFact;      // m/s to the display unit: 100 (cm/s) or 3.28084 (ft/s)
extern float RangeScaleFact;    // m to the display unit: 100 (cm) or 39.37008 (in)
extern float TraceVelScale;     // full scale of the velocity traces, display units
extern float MaxVelRange;       // the setup's velocity range, display units
extern float TraceTimeScale;    // time span of the traces, s
extern float TraceTimeStep;     // time between two samples on the traces, s
extern float TraceAdBad;        // plotted for an analog trace that is not shown
extern float TraceAdScale;      // analog counts to the velocity plot

// The setup's velocity range in m/s.
float ReadSpdRange();

// For every ready probe: Nsamp, SampInterval, PeakPos (NomPeakPos scaled by CalCw / Cw
// and rounded, halves away from zero; unscaled under option s), PingDelay, the lags of
// the chosen velocity range (SetDesiredJexLags), VelRange and the two range factors.
void SetJexParameters_1();
// For every ready probe: Nlag (the non-zero lags of the chosen row), Nxmt, Lag, LagDelay
// from that row, and FirstSamp = PeakPos - SampInterval * (Nsamp / 2) for all three.
void SetDesiredJexLags();
// For every ready probe: the ambiguity velocity of each lag in use and the beam section
// length (the sum of its lags and lag delays), then the largest section length of the
// ready probes (as unsigned 16-bit numbers) for all of them.
void SetJexParameters_2();
// DispProbe (the display setup's probe, or the lowest ready slot when that one is not
// ready, written back to the display setup) and the display scale globals.
void SetScalingParameters();
