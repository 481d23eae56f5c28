// Task 11: velocity collection.
//
// Ensembles are closed by ping index, not by the time a timer happens to run: ensemble
// k ends with ping next_close_, which follows from the cycle counts alone, so a late
// wake-up (a busy host under a real clock) closes the same pings, only later. The
// program wakes once per ensemble, at the end of its closing ping as the ping period
// predicts; the period is learned from the sequencer's ping ends (a slave has no end
// marks of its own to read it from).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kelpc/firmware_kel.h"
#include "platform/kelpc/firmware_layout.h"

namespace pc::kelpc {

using namespace dsp;

namespace {

// 14 sums of one beam and lag: cos and sin of the pair's two samples, their squares and
// cross products, and the two amplitudes.
struct PairSums {
  // Sums of products are kept as integers, so adding up a long ensemble brings no rounding error.
  std::int64_t c1 = 0, s1 = 0, c2 = 0, s2 = 0;
  std::int64_t c1c1 = 0, s1s1 = 0, c2c2 = 0, s2s2 = 0;
  std::int64_t c1c2 = 0, s1s2 = 0, c1s2 = 0, s1c2 = 0;
  std::int64_t a1 = 0, a2 = 0;
};

struct PairResult {
  double phase = 0;        // in lag-1 units: 2 pi is 32768
  double correlation = 0;  // 0 to 1
  int amplitude = 0;
};

// Treats the two samples as complex numbers cos + i sin and takes the covariance of the first,
// conjugated, with the second. Subtracting the means removes the constant offset of the cos and
// sin bytes, which would otherwise pull the phase towards zero and raise the correlation. An empty
// ensemble (n of 0) gives all zeros.
PairResult Evaluate(const PairSums& s, std::int64_t n) {
  PairResult r;
  if (n <= 0) return r;
  const double inv = 1.0 / static_cast<double>(n);
  const double mc1 = s.c1 * inv, ms1 = s.s1 * inv, mc2 = s.c2 * inv, ms2 = s.s2 * inv;
  const double re = (s.c1c2 + s.s1s2) * inv - (mc1 * mc2 + ms1 * ms2);
  const double im = (s.c1s2 - s.s1c2) * inv - (mc1 * ms2 - ms1 * mc2);
  const double p1 = (s.c1c1 + s.s1s1) * inv - (mc1 * mc1 + ms1 * ms1);
  const double p2 = (s.c2c2 + s.s2s2) * inv - (mc2 * mc2 + ms2 * ms2);
  // The result lies within -16384 to 16384; a quarter turn (re 0, im positive) gives 8192.
  r.phase = (re == 0 && im == 0) ? 0 : std::atan2(im, re) / (2 * std::numbers::pi) * 32768.0;
  // A constant signal has no variance and gets correlation 0 instead of a division by zero; min()
  // trims rounding above 1.
  r.correlation = p1 > 0 && p2 > 0 ? std::min(1.0, std::hypot(re, im) / std::sqrt(p1 * p2)) : 0;
  r.amplitude = static_cast<int>((s.a1 + s.a2) / (2 * n));
  return r;
}

}  // namespace

void KelDspFirmware::StartVelocity() {
  nbeam_ = blocks_.Par(kNbeam);
  nlag_ = blocks_.Par(kNlag);
  nsamp_ = blocks_.Par(kNsamp);
  acs_per_ping_ = blocks_.Par(kACSNsamp);
  sync_mode_ = blocks_.Ctl(kExtSync);
  cycles_per_ping_ = blocks_.ParU(kNCycPerPing);
  cycles_per_ens_ = blocks_.ParLong(kNCycPerEns);
  // Learning starts before the mode is looked at, so the period can be known by the time a sync
  // arrives.
  ScheduleLearning();
  if (sync_mode_ == 0) {
    BeginCounting();
    return;
  }
  const Tick sync = NextSyncTick();
  // Mode 1 waits for one sync and from then on counts cycles as mode 0 does. Without a sync rate
  // it stays in kWaitSync.
  if (sync_mode_ == 1) {
    phase_ = Phase::kWaitSync;
    if (sync != kNever) card_->At(sync, [this] {
        if (phase_ == Phase::kWaitSync) BeginCounting();
      });
    return;
  }
  // In the remaining modes every sync closes an ensemble, and the first one begins with the pings
  // from here on.
  phase_ = Phase::kVelocity;
  last_close_ = card_->PingCount();
  if (sync != kNever) card_->At(sync, [this] { OnSync(); });
}

void KelDspFirmware::BeginCounting() {
  phase_ = Phase::kVelocity;
  last_close_ = card_->PingCount();
  accumulated_ = 0;
  PlanNextEnsemble();
  ScheduleWake();
}

// Rounds the ensemble up to whole pings and carries the surplus cycles into the next one, so the
// average length stays right. With 25 cycles per ensemble and 10 per ping, the first takes 3 pings
// and leaves 5 cycles over; the next needs 20, takes 2 pings and leaves 0. An ensemble has at
// least one ping, even if the surplus already covers it.
void KelDspFirmware::PlanNextEnsemble() {
  const std::int64_t need = cycles_per_ens_ - accumulated_;
  const std::int64_t n = std::max<std::int64_t>(1, (need + cycles_per_ping_ - 1) / cycles_per_ping_);
  next_close_ = last_close_ + n;
  accumulated_ += n * cycles_per_ping_ - cycles_per_ens_;
}

// Derives the period from two ping ends. If ping 5 ends at tick 1000 and ping 8 at tick 1600, the
// period is 600 / 3 = 200. A difference that does not divide evenly leaves the old period
// standing, but the anchor still moves on. Requiring a later index also keeps the divisor above
// zero.
void KelDspFirmware::LearnPeriod() {
  const Tick next = card_->NextPingEnd();
  if (next == kNever) return;
  const std::int64_t index = card_->PingCount() + 1;
  if (anchor_tick_ != kNever && index > anchor_index_) {
    const Tick diff = next - anchor_tick_;
    const std::int64_t pings = index - anchor_index_;
    if (diff % pings == 0) period_ = diff / pings;
  }
  if (anchor_tick_ == kNever || index > anchor_index_) {
    anchor_tick_ = next;
    anchor_index_ = index;
  }
}

// Repeats at successive ping ends until a period is known, as one ping end gives just the anchor.
void KelDspFirmware::ScheduleLearning() {
  const Tick next = card_->NextPingEnd();
  if (next == kNever) return;
  card_->At(next, [this] {
    if (phase_ == Phase::kIdle) return;
    LearnPeriod();
    if (period_ == 0) ScheduleLearning();
  });
}

void KelDspFirmware::ScheduleWake() {
  LearnPeriod();
  Tick when = 0;
  if (period_ > 0 && anchor_tick_ != kNever) {
    // Anchor ping 5 at tick 1000, period 200 and closing ping 12 give tick 1000 + 7 * 200 = 2400.
    when = anchor_tick_ + (next_close_ - anchor_index_) * period_;
  } else if (const Tick next = card_->NextPingEnd(); next != kNever) {
    when = next;
  } else {
    when = card_->NowTick() + 10 * kMilli / card_->tick_nanos();  // not pinging: look again later
  }
  timer_ = card_->At(when, [this] { Wake(); });
}

void KelDspFirmware::Wake() {
  if (phase_ != Phase::kVelocity) return;
  LearnPeriod();
  const std::int64_t done = card_->PingCount();
  // A late wake-up may find several ensembles complete and closes them one by one. While the
  // period is unknown nothing is closed, and the pings wait for a later wake-up.
  while (done >= next_close_ && EnsurePlan()) {
    CloseEnsemble(next_close_ - last_close_);
    if (phase_ != Phase::kVelocity) return;
    last_close_ = next_close_;
    PlanNextEnsemble();
  }
  if (phase_ == Phase::kVelocity) ScheduleWake();
}

// Sync pulses lie at whole multiples of the pulse period counted from tick 0, so rounding does not
// build up from pulse to pulse. At 4 pulses a second and 1000 ns ticks the period is 250000 ticks;
// at tick 600000, k is 3 and the result 750000.
Tick KelDspFirmware::NextSyncTick() const {
  if (!(sync_rate_ > 0)) return kNever;
  const double ticks_per_pulse = 1e9 / static_cast<double>(card_->tick_nanos()) / sync_rate_;
  const double k = std::floor(static_cast<double>(card_->NowTick()) / ticks_per_pulse) + 1;
  return static_cast<Tick>(std::llround(k * ticks_per_pulse));
}

void KelDspFirmware::OnSync() {
  if (phase_ != Phase::kVelocity) return;
  LearnPeriod();
  const std::int64_t done = card_->PingCount();
  // A sync with no new ping closes nothing. If the plan cannot be made yet, last_close_ stays and
  // the pings go into the next ensemble.
  if (done > last_close_ && EnsurePlan()) {
    CloseEnsemble(done - last_close_);
    if (phase_ != Phase::kVelocity) return;
    last_close_ = done;
  }
  if (const Tick sync = NextSyncTick(); sync != kNever) card_->At(sync, [this] { OnSync(); });
}

// The plan is made once, as soon as the period is known, and then used for every ensemble. Its
// strobe count must equal acs_per_ping_, because ComputeRecord steps through the samples by that
// number.
bool KelDspFirmware::EnsurePlan() {
  if (have_plan_) return true;
  if (period_ <= 0) return false;
  plan_ = water_->PlanPing(card_->TimingRam(), static_cast<int>(period_ / 2));
  have_plan_ = true;
  if (static_cast<int>(plan_.strobes.size()) != acs_per_ping_) {
    Fail(kErrSamples);
    return false;
  }
  return true;
}

void KelDspFirmware::CloseEnsemble(std::int64_t pings) {
  samples_.clear();
  water_->SynthesizeEnsemble(plan_, static_cast<int>(pings), *card_, samples_);
  Record r;
  ring_index_ = static_cast<std::uint16_t>((ring_index_ + 1) % kRingRecords);
  r.index = ring_index_;
  r.words = ComputeRecord(samples_, pings);
  // The ring holds 256 records, so when that many are waiting the oldest gives way to the new one.
  if (pending_.size() >= static_cast<std::size_t>(kRingRecords)) pending_.erase(pending_.begin());
  pending_.push_back(r);
  ++ensembles_;
  pings_used_ += pings;
  Publish();
}

std::array<std::uint16_t, 9> KelDspFirmware::ComputeRecord(const std::vector<AcsSample>& samples,
                                                           std::int64_t pings) const {
  PairSums sums[3][3];
  // Within a ping the samples run beam by beam, then lag by lag, with nsamp_ first samples
  // followed by their nsamp_ partners. With 2 lags and 4 samples, beam 1, lag 1 starts at 16 + 8 =
  // 24 and its partners at 28.
  const int per_beam = nlag_ * 2 * nsamp_;
  for (std::int64_t p = 0; p < pings; ++p) {
    const AcsSample* ping = samples.data() + p * acs_per_ping_;
    for (int b = 0; b < nbeam_; ++b)
      for (int k = 0; k < nlag_; ++k) {
        PairSums& s = sums[b][k];
        const AcsSample* first = ping + b * per_beam + k * 2 * nsamp_;
        const AcsSample* second = first + nsamp_;
        for (int m = 0; m < nsamp_; ++m) {
          const std::int64_t a1 = first[m].bytes[0], c1 = first[m].bytes[1], s1 = first[m].bytes[2];
          const std::int64_t a2 = second[m].bytes[0], c2 = second[m].bytes[1], s2 = second[m].bytes[2];
          s.c1 += c1, s.s1 += s1, s.c2 += c2, s.s2 += s2;
          s.c1c1 += c1 * c1, s.s1s1 += s1 * s1, s.c2c2 += c2 * c2, s.s2s2 += s2 * s2;
          s.c1c2 += c1 * c2, s.s1s2 += s1 * s2, s.c1s2 += c1 * s2, s.s1c2 += s1 * c2;
          s.a1 += a1, s.a2 += a2;
        }
      }
  }
  const std::int64_t n = pings * nsamp_;
  const double threshold = blocks_.ParU(kCorrTreshold) / 100.0;
  const int scale_word[3] = {0, kPhaseToVel2, kPhaseToVel3};
  const int span_word[3] = {kUa1, kUa2, kUa3};
  double velocity[3] = {0, 0, 0};  // per beam, in lag 1's phase units
  int amplitude[3] = {0, 0, 0}, correlation[3] = {0, 0, 0};
  for (int b = 0; b < nbeam_; ++b) {
    PairResult lag1 = Evaluate(sums[b][0], n);
    double v = lag1.phase;
    double used_correlation = lag1.correlation;
    for (int k = 1; k < nlag_; ++k) {
      const PairResult r = Evaluate(sums[b][k], n);
      // A lag with too little correlation is passed over; the velocity and correlation found so
      // far stay in force.
      if (r.correlation < threshold) continue;
      const double vk = r.phase * blocks_.ParU(scale_word[k]) / 65536.0;
      const double span = blocks_.ParU(span_word[k]);
      if (span <= 0) continue;
      // The longer lag's value is ambiguous by multiples of span, so the multiple nearest the
      // previous estimate is added. With v 1000, vk -200 and span 500, 1200 / 500 rounds to 2 and
      // v becomes 800.
      v = vk + std::round((v - vk) / span) * span;
      used_correlation = r.correlation;
    }
    velocity[b] = v;
    amplitude[b] = lag1.amplitude;
    correlation[b] = static_cast<int>(used_correlation * 100);
  }
  std::array<std::uint16_t, 9> words{};
  const double to_word = blocks_.ParU(kPhaseToVel1) / 268435456.0;  // 2^28
  for (int i = 0; i < nbeam_; ++i) {
    double sum = 0;
    // Beams not in use have velocity 0 and add nothing to the sum.
    for (int j = 0; j < 3; ++j) sum += blocks_.Par(kXformMat + 3 * i + j) * velocity[j];
    // Clamped before the cast, since converting a double outside the int16 range is undefined.
    const double w = std::clamp(std::trunc(sum * to_word), -32768.0, 32767.0);
    words[static_cast<std::size_t>(3 * i)] = static_cast<std::uint16_t>(static_cast<std::int16_t>(w));
    // The velocity word is a transformed component mixing the beams, whereas amplitude and
    // correlation belong to beam i itself.
    words[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint16_t>(std::clamp(amplitude[i], 0, 255));
    words[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint16_t>(std::clamp(correlation[i], 0, 100));
  }
  return words;
}

}  // namespace pc::kelpc
