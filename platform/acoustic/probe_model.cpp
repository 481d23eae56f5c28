#include "platform/acoustic/probe_model.h"

#include <algorithm>
#include <bit>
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

// log2 for positive finite x from its exponent and the leading 10 bits of its
// mantissa (midpoints of the steps): within 7e-4, a two-hundredth of an amplitude count.
struct Log2Table {
  float steps[1024];
  Log2Table() {
    for (int i = 0; i < 1024; ++i) steps[i] = static_cast<float>(std::log2(1 + (i + 0.5) / 1024));
  }
};
const Log2Table kLog2;

double FastLog2(double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
  return exponent + static_cast<double>(kLog2.steps[(bits >> 42) & 1023]);
}

// The A/D converter of the cos and sin channels between the two reference DACs.
struct Adc {
  bool on = false;
  double lo = 0, hi = 255, scale = 1;
};

Adc AdcOf(const kelpc::DspContext& card) {
  Adc a;
  a.on = card.ReceiverOn();
  a.lo = card.RefDac(0);
  a.hi = card.RefDac(1);
  a.scale = a.hi > a.lo ? 255.0 / (a.hi - a.lo) : 0;
  return a;
}

std::uint8_t Convert8(double v, const Adc& adc) {
  if (adc.hi <= adc.lo) return v >= adc.hi ? 255 : 0;
  const double count = (v - adc.lo) * adc.scale + 0.5;
  return count <= 0 ? 0 : count >= 255 ? 255 : static_cast<std::uint8_t>(count);
}

constexpr double kCountsPerLog2 = 6.020599913279624;  // 20 log10(2)

}  // namespace

ProbeModel::ProbeModel(const WaterSettings& water, kelpc::ProbeKind kind, std::uint64_t seed)
    : water_(water), seed_(seed), random_(Mix64(seed ^ 0x57A7E5ull)) {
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
  return ConvertAt(beam, z, adc.on, adc.lo, adc.hi, adc.scale);
}

kelpc::AcsSample ProbeModel::ConvertAt(int beam, std::complex<double> z, bool on, double lo, double hi,
                                       double scale) const {
  const Adc adc{on, lo, hi, scale};
  const int b = beam < 0 ? 0 : beam;
  kelpc::AcsSample s;
  if (!adc.on) {
    s.bytes[1] = Convert8(dc_cos_[b], adc);
    s.bytes[2] = Convert8(dc_sin_[b], adc);
    return s;
  }
  const double power = std::norm(z);
  if (power > 0) {
    const double amp = water_.noise[b] + kCountsPerLog2 * FastLog2(power) + kLogBias + 0.5;
    s.bytes[0] = amp <= 0 ? 0 : amp >= 255 ? 255 : static_cast<std::uint8_t>(amp);
  }
  // The limiter's gain swing x tanh(|z| / L) / |z|, with tanh(x) ~ x (27 + x²) / (27 + 9 x²)
  // below x = 3: in the power alone, without a root.
  const double x2 = power * (1 / (kLimitLevel * kLimitLevel));
  const double g = x2 < 9 ? kSwing / kLimitLevel * (27 + x2) / (27 + 9 * x2) : kSwing / std::sqrt(power);
  s.bytes[1] = Convert8(dc_cos_[b] + g * z.real(), adc);
  s.bytes[2] = Convert8(dc_sin_[b] + g * z.imag(), adc);
  return s;
}

void ProbeModel::ScanPulses(const kelpc::Strobe& strobe, const kelpc::DspContext& card) {
  // Every ping starts at timing-RAM address 0 (the host sets the counter to 0 before a
  // start and restarts go there), so the pulses before a strobe are the transmit slots
  // below its address. Scanned as far as the strobes have come; a lower address or
  // another ping starts afresh.
  if (strobe.ping != scan_ping_ || strobe.address < scan_upto_) {
    scan_ping_ = strobe.ping;
    scan_upto_ = 0;
    scan_pulses_.clear();
  }
  const std::span<const std::uint8_t> timing = card.TimingRam();
  auto transmit = [&](int a) { return a >= 0 && (timing[static_cast<std::size_t>(a)] & kelpc::kSlotTransmit) != 0; };
  for (int a = scan_upto_; a <= strobe.address; ++a)
    if (transmit(a) && !transmit(a - 1)) scan_pulses_.push_back(a);
  scan_upto_ = strobe.address + 1;
}

kelpc::AcsSample ProbeModel::Sample(const kelpc::Strobe& strobe, const kelpc::DspContext& card) {
  ScanPulses(strobe, card);
  const int beam = (strobe.bits & kelpc::kSlotBeamMask) - 1;
  double power = 1;
  if (beam >= 0) {
    for (int p : scan_pulses_) {
      const double tau = strobe.address - p;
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

  const Adc adc = AdcOf(card);
  std::vector<std::complex<double>> cell(static_cast<std::size_t>(plan.keys));
  out.reserve(out.size() + static_cast<std::size_t>(pings) * plan.strobes.size());
  // The inner loop in real arithmetic: std::complex's product checks for infinities.
  constexpr double kHalf = std::numbers::sqrt2 / 2;
  for (int ping = 0; ping < pings; ++ping) {
    for (const PlannedStrobe& ps : plan.strobes) {
      double zr = kHalf * random_.Normal(), zi = kHalf * random_.Normal();
      for (int i = ps.first; i < ps.first + ps.count; ++i) {
        const Contribution& c = plan.contributions[static_cast<std::size_t>(i)];
        const Step& st = steps[static_cast<std::size_t>(i)];
        if (c.kind == EchoKind::kRing) {
          zr += st.carry.real();
          zi += st.carry.imag();
          continue;
        }
        std::complex<double>& cs = cell[static_cast<std::size_t>(c.key)];
        const double fr = kHalf * random_.Normal(), fi = kHalf * random_.Normal();
        double sr = fr, si = fi;
        if (c.previous >= 0) {
          const double cr = st.carry.real(), ci = st.carry.imag();
          sr = cr * cs.real() - ci * cs.imag() + st.fresh * fr;
          si = cr * cs.imag() + ci * cs.real() + st.fresh * fi;
        }
        cs = {sr, si};
        zr += c.amplitude * sr;
        zi += c.amplitude * si;
      }
      out.push_back(ConvertAt(ps.beam, {zr, zi}, adc.on, adc.lo, adc.hi, adc.scale));
    }
  }
}

}  // namespace pc::acoustic
