/*
 * Finds how often to repeat a ping so that the repetitions span close to a whole number of
 * timing-RAM cycles, and stores the resulting run timing. SetTiming takes the longest beam delay
 * of the ready probes, gives it to the master and passes it to ComputePingTiming, which writes its
 * results after the search succeeds. Probe states and beam delays must therefore be settled first.
 */
#include "programs/acquisition/ping_timing.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "drivers/errors/jex_err_msg.h"
#include "probe/probe_tables.h"
#include "probe/setup_records.h"
#include "programs/acquisition/run_state.h"

int ComputePingTiming(float sr, double ram_frequency, std::int16_t beam_delay,
                      JexSysParType& sys) {
  const std::int32_t ping = 6 * static_cast<std::int32_t>(beam_delay) + 1;
  // The 32-bit product lets the limit be tested without overflow: a delay of 10922 gives 65533,
  // 10923 gives 65539 and is refused. The negated comparison also refuses a rate that is not a
  // number.
  if (ping < 1 || ping > 65535 || !(sr > 0)) return 1;
  const float time_per_sample = 1.0f / sr;
  // The float-rounded time per sample is part of the rule.
  const double f = 2.0 * static_cast<double>(time_per_sample) * ram_frequency;
  // The cycles per ensemble are stored in 32 bits: counts beyond that are not tried.
  const double most = std::numeric_limits<std::int32_t>::max();
  double best = 999.0;
  std::int32_t kept = 0;
  // The first bound keeps the stored cycles per ping within 16 bits; the second leaves room for
  // rounding up.
  for (std::int32_t g = 1; g * ping <= 65535 && g * f + 1 <= most; ++g) {
    const double m = g * f;
    // Distances to the whole numbers below and above: m = 2.75 gives lo 0.75 and hi 0.25. The
    // strict comparisons keep the earlier g on a tie.
    const double lo = m - std::trunc(m);
    const double hi = std::trunc(m + 1) - m;
    if (lo < best) {
      kept = g;
      best = lo;
    }
    if (hi < best) {
      kept = g;
      best = hi;
    }
  }
  // Reached with 0 when even one repetition exceeds the 32-bit cycle limit.
  if (kept == 0) return 1;
  const double m = kept * f;
  const double whole = std::trunc(m);
  sys.TimePerSample = time_per_sample;
  sys.RamCyclesPerPing = static_cast<std::uint16_t>(ping * kept);
  // Rounds to the nearest whole number, so 2.75 is stored as 3 and 2.25 as 2.
  sys.RamCyclesPerEns = static_cast<std::int32_t>(m - whole >= 0.5 ? whole + 1 : whole);
  return 0;
}

int SetTiming() {
  if (!ProbeIsReady(MasterProbe)) {
    AddJexErrMsg("No ready probe to time the pings from");
    return 1;
  }
  std::int16_t longest = 0;
  for (int p = 0; p < kProbeSlots; ++p)
    if (ProbeIsReady(p) && JexCtl[p].BeamDelay > longest) longest = JexCtl[p].BeamDelay;
  JexCtlType& master = JexCtl[MasterProbe];
  // The raised delay is the one that is timed and the one the error text reports.
  if (master.BeamDelay <= longest) master.BeamDelay = longest;
  if (ComputePingTiming(UserSetup.SR, RAM_FREQUENCY, master.BeamDelay, JexSys) != 0) {
    char msg[80];
    std::snprintf(msg, sizeof msg, "Beam delay %d too long for the ping timing", master.BeamDelay);
    AddJexErrMsg(msg);
    return 1;
  }
  return 0;
}
