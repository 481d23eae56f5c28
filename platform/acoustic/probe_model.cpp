#include "platform/acoustic/probe_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace pc::acoustic {

namespace {

constexpr double kSwing = 70;          // the limiter's output swing, DAC counts
constexpr double kLimitLevel = 4;      // signal (noise rms 1) at which the limiter bends
constexpr double kBedCounts = 100;     // the boundary's echo over the floor
constexpr double kRingCounts = 140;    // the ringing right after a transmit pulse
constexpr double kRingDecay = 2.5;     // RAM cycles per e-fold of the ringing's power
constexpr double kRuleBack = 0.004;    // the boundary rule's offset, m
constexpr int kRuleSamples = 6;        // the rule moves the vertex back 6 samples
constexpr double kBedCoherence = 0.995;  // a bed's speckle from one pulse to the next
constexpr double kMinPower = 1e-3;     // contributions below this are left out
constexpr int kMaxEchoSlots = 16384;   // pulses older than this are forgotten
// The mean of 20 log10 of an exponentially distributed power is 20 log10(e) x Euler's
// constant below 20 log10 of its mean: added, the amplitude of noise averages the floor.
constexpr double kLogBias = 8.685889638065036 * 0.5772156649015329;

struct KindData {
  double xmt_hz, ram_hz, xmtrec, volume, volume_width, bed_width;
  int rule_interval;   // the probes' sample interval, RAM cycles
  double rule_offset;  // the ocean rule's transducer offset, m
};

KindData DataOf(kelpc::ProbeKind kind) {
  if (kind == kelpc::ProbeKind::kOcean) return {5e6, 625e3, 0.10, 0.18, 10, 7.5, 4, 0.03};
  return {10e6, 1.25e6, 0.035, 0.05, 12, 5.6, 3, 0};
}

std::complex<double> ComplexNormal(double n1, double n2) { return {n1 * std::numbers::sqrt2 / 2, n2 * std::numbers::sqrt2 / 2}; }

struct Adc {
  bool on;
  double lo, hi;
};

Adc AdcOf(const kelpc::DspContext& card) { return {card.ReceiverOn(), double(card.RefDac(0)), double(card.RefDac(1))}; }

std::uint8_t Convert8(double v, const Adc& adc) {
  if (adc.hi <= adc.lo) return v >= adc.hi ? 255 : 0;
  const double count = std::round((v - adc.lo) * 255.0 / (adc.hi - adc.lo));
  return static_cast<std::uint8_t>(std::clamp(count, 0.0, 255.0));
}

}  // namespace

ProbeModel::ProbeModel(const WaterSettings& water, kelpc::ProbeKind kind, std::uint64_t seed)
    : water_(water), kind_(kind), seed_(seed), random_(Mix64(seed ^ 0x57A7E5ull)) {
  const KindData k = DataOf(kind);
  c_ = water.SoundSpeed();
  ram_hz_ = k.ram_hz;
  xmt_hz_ = k.xmt_hz;
  xmtrec_ = water.xmtrec.value_or(k.xmtrec);
  volume_ = water.volume.value_or(k.volume);
  volume_width_ = k.volume_width;
  bed_width_ = k.bed_width;
  signal_power_ = std::pow(10.0, water.signal / 20);
  bed_power_ = std::pow(10.0, kBedCounts / 20);
  ring_power_ = std::pow(10.0, kRingCounts / 20);
  ring_decay_ = kRingDecay;

  const double l = std::hypot(xmtrec_, volume_);
  for (int b = 0; b < 3; ++b) {
    const double theta = 2 * std::numbers::pi * b / 3;
    beams_[static_cast<std::size_t>(b)] = {-0.5 * xmtrec_ * std::cos(theta) / l, -0.5 * xmtrec_ * std::sin(theta) / l,
                                           0.5 * (1 + volume_ / l)};
  }
  volume_delay_ = EchoTime(volume_);
  if (water.boundary) {
    const double t_offset = k.rule_offset / c_ * ram_hz_;
    const double reference = t_offset + EchoTime(RangeOfTime(volume_delay_ - t_offset) + *water.boundary - kRuleBack);
    bed_delay_ = reference + kRuleSamples * k.rule_interval;
  }
  for (int b = 0; b < 3; ++b) {
    const std::uint64_t h = Mix64(seed ^ (0xDC0FFull + static_cast<std::uint64_t>(b)));
    dc_cos_[b] = 128 + static_cast<double>(h % 7) - 3;
    dc_sin_[b] = 128 + static_cast<double>((h >> 8) % 7) - 3;
    const double psi = UnitFromBits(Mix64(h)) * 2 * std::numbers::pi;
    ring_phase_[b] = std::polar(1.0, psi);
  }
}

double ProbeModel::EchoTime(double x) const { return (x + std::hypot(x, xmtrec_)) / c_ * ram_hz_; }

double ProbeModel::RangeOfTime(double cycles) const {
  const double path = c_ * cycles / ram_hz_;
  return path / 2 - xmtrec_ * xmtrec_ / (2 * path);
}

double ProbeModel::Power(EchoKind kind, double tau) const {
  switch (kind) {
    case EchoKind::kRing: return tau >= 0 ? ring_power_ * std::exp(-tau / ring_decay_) : 0;
    case EchoKind::kWater: {
      const double x = (tau - volume_delay_) / volume_width_;
      return signal_power_ * std::exp(-0.5 * x * x);
    }
    case EchoKind::kBed: {
      if (bed_delay_ < 0) return 0;
      const double x = (tau - bed_delay_) / bed_width_;
      return bed_power_ * std::exp(-0.5 * x * x);
    }
  }
  return 0;
}

kelpc::AcsSample ProbeModel::Convert(int beam, std::complex<double> z, const kelpc::DspContext& card) const {
  const Adc adc = AdcOf(card);
  const int b = beam < 0 ? 0 : beam;
  kelpc::AcsSample s;
  if (!adc.on) {
    s.bytes[1] = Convert8(dc_cos_[b], adc);
    s.bytes[2] = Convert8(dc_sin_[b], adc);
    return s;
  }
  const double power = std::norm(z);
  const double amp = power > 0 ? water_.noise[b] + 20 * std::log10(power) + kLogBias : 0;
  s.bytes[0] = static_cast<std::uint8_t>(std::clamp(std::round(amp), 0.0, 255.0));
  const double mag = std::sqrt(power);
  const double g = mag > 0 ? kSwing * std::tanh(mag / kLimitLevel) / mag : 0;
  s.bytes[1] = Convert8(dc_cos_[b] + g * z.real(), adc);
  s.bytes[2] = Convert8(dc_sin_[b] + g * z.imag(), adc);
  return s;
}

void ProbeModel::ScanPulses(const kelpc::Strobe& strobe, const kelpc::DspContext& card) {
  const auto first = static_cast<std::uint16_t>((strobe.address - strobe.slot) & (kelpc::kTimingRamBytes - 1));
  if (strobe.ping != scan_ping_ || first != scan_first_ || strobe.slot < scan_upto_) {
    scan_ping_ = strobe.ping;
    scan_first_ = first;
    scan_upto_ = 0;
    scan_pulses_.clear();
  }
  const std::span<const std::uint8_t> timing = card.TimingRam();
  auto transmit = [&](int s) {
    return s >= 0 && (timing[static_cast<std::size_t>((first + s) & (kelpc::kTimingRamBytes - 1))] & kelpc::kSlotTransmit) != 0;
  };
  for (int s = std::max(scan_upto_, strobe.slot - kMaxEchoSlots); s <= strobe.slot; ++s)
    if (transmit(s) && !transmit(s - 1)) scan_pulses_.push_back(s);
  scan_upto_ = strobe.slot + 1;
  const auto old = std::find_if(scan_pulses_.begin(), scan_pulses_.end(),
                                [&](int p) { return p >= strobe.slot - kMaxEchoSlots; });
  scan_pulses_.erase(scan_pulses_.begin(), old);
}

kelpc::AcsSample ProbeModel::Sample(const kelpc::Strobe& strobe, const kelpc::DspContext& card) {
  ScanPulses(strobe, card);
  const int beam = (strobe.bits & kelpc::kSlotBeamMask) - 1;
  double power = 1;
  if (beam >= 0) {
    for (int p : scan_pulses_) {
      const double tau = strobe.slot - p;
      power += Power(EchoKind::kWater, tau) + Power(EchoKind::kBed, tau) + Power(EchoKind::kRing, tau);
    }
  }
  const std::uint64_t h = Mix64(seed_ ^ Mix64(static_cast<std::uint64_t>(strobe.tick) * 0x9E37ull + 0x51ull));
  const NormalTable& n = NormalTable::Get();
  const std::complex<double> z = std::sqrt(power) * ComplexNormal(n.FromBits(h & 0xFFFF), n.FromBits((h >> 16) & 0xFFFF));
  return Convert(beam, z, card);
}

ProbeModel::PingPlan ProbeModel::PlanPing(std::span<const std::uint8_t> timing, int ping_slots) const {
  PingPlan plan;
  ping_slots = std::clamp(ping_slots, 1, static_cast<int>(std::min<std::size_t>(timing.size(), kelpc::kTimingRamBytes)));
  bool was_transmit = false;
  for (int s = 0; s < ping_slots; ++s) {
    const std::uint8_t bits = timing[static_cast<std::size_t>(s)];
    const bool transmit = (bits & kelpc::kSlotTransmit) != 0;
    if (transmit && !was_transmit) plan.pulses.push_back(s);
    was_transmit = transmit;
  }
  std::unordered_map<std::uint64_t, int> keys;      // (delay, kind, beam) -> key
  std::unordered_map<int, int> last_pulse;          // key -> pulse that sampled it last
  const EchoKind kinds[3] = {EchoKind::kWater, EchoKind::kBed, EchoKind::kRing};
  for (int s = 0; s < ping_slots; ++s) {
    const std::uint8_t bits = timing[static_cast<std::size_t>(s)];
    if ((bits & kelpc::kSlotStrobe) == 0) continue;
    PlannedStrobe ps;
    ps.slot = s;
    ps.beam = (bits & kelpc::kSlotBeamMask) - 1;
    ps.first = static_cast<int>(plan.contributions.size());
    for (int j = 0; ps.beam >= 0 && j < static_cast<int>(plan.pulses.size()); ++j) {
      const int tau = s - plan.pulses[static_cast<std::size_t>(j)];
      if (tau < 0) break;
      for (int k = 0; k < 3; ++k) {
        const double power = Power(kinds[k], tau);
        if (power < kMinPower) continue;
        const std::uint64_t id = (static_cast<std::uint64_t>(tau) << 8) | static_cast<std::uint64_t>(k * 4 + ps.beam);
        auto [it, added] = keys.try_emplace(id, plan.keys);
        if (added) ++plan.keys;
        Contribution c;
        c.pulse = j;
        c.key = it->second;
        c.kind = kinds[k];
        c.amplitude = std::sqrt(power);
        if (auto last = last_pulse.find(c.key); last != last_pulse.end()) {
          c.previous = last->second;
          c.dt = (plan.pulses[static_cast<std::size_t>(j)] - plan.pulses[static_cast<std::size_t>(c.previous)]) / ram_hz_;
        }
        last_pulse[c.key] = j;
        plan.contributions.push_back(c);
      }
    }
    ps.count = static_cast<int>(plan.contributions.size()) - ps.first;
    plan.strobes.push_back(ps);
  }
  return plan;
}

void ProbeModel::SynthesizeEnsemble(const PingPlan& plan, int pings, const kelpc::DspContext& card,
                                    std::vector<kelpc::AcsSample>& out) {
  std::array<double, 3> v{};
  for (int i = 0; i < 3; ++i) v[static_cast<std::size_t>(i)] = water_.flow[i] + water_.turbulence * random_.Normal();
  last_velocity_ = v;
  double beam_velocity[3];
  for (int b = 0; b < 3; ++b) {
    const auto& e = beams_[static_cast<std::size_t>(b)];
    beam_velocity[b] = v[0] * e[0] + v[1] * e[1] + v[2] * e[2];
  }
  // How a range cell's speckle carries from one pulse to the next: the scatterers of the
  // water move with the flow and spread with the small-scale turbulence; a bed stays.
  const double k = 4 * std::numbers::pi * xmt_hz_ / c_;
  const double spread = 0.3 * water_.turbulence + 0.003;
  struct Step {
    std::complex<double> carry;
    double fresh;
  };
  std::vector<Step> steps(plan.contributions.size());
  for (const PlannedStrobe& ps : plan.strobes) {
    for (int i = ps.first; i < ps.first + ps.count; ++i) {
      const Contribution& c = plan.contributions[static_cast<std::size_t>(i)];
      Step& st = steps[static_cast<std::size_t>(i)];
      if (c.kind == EchoKind::kRing) {
        st.carry = c.amplitude * ring_phase_[ps.beam];
      } else if (c.kind == EchoKind::kBed) {
        st.carry = kBedCoherence;
        st.fresh = std::sqrt(1 - kBedCoherence * kBedCoherence);
      } else {
        const double x = k * c.dt * spread;
        const double rho = std::exp(-0.5 * x * x);
        st.carry = std::polar(rho, k * c.dt * beam_velocity[ps.beam]);
        st.fresh = std::sqrt(1 - rho * rho);
      }
    }
  }

  std::vector<std::complex<double>> cell(static_cast<std::size_t>(plan.keys));
  out.reserve(out.size() + static_cast<std::size_t>(pings) * plan.strobes.size());
  for (int ping = 0; ping < pings; ++ping) {
    for (const PlannedStrobe& ps : plan.strobes) {
      std::complex<double> z = ComplexNormal(random_.Normal(), random_.Normal());
      for (int i = ps.first; i < ps.first + ps.count; ++i) {
        const Contribution& c = plan.contributions[static_cast<std::size_t>(i)];
        const Step& st = steps[static_cast<std::size_t>(i)];
        if (c.kind == EchoKind::kRing) {
          z += st.carry;
          continue;
        }
        std::complex<double>& s = cell[static_cast<std::size_t>(c.key)];
        const std::complex<double> fresh = ComplexNormal(random_.Normal(), random_.Normal());
        s = c.previous < 0 ? fresh : st.carry * s + st.fresh * fresh;
        z += c.amplitude * s;
      }
      out.push_back(Convert(ps.beam, z, card));
    }
  }
}

}  // namespace pc::acoustic
