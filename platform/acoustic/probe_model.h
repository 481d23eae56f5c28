// The probe in the water behind a simulated KelPc card: what its receivers and A/D
// converters deliver at each sample strobe of the card's timing pattern.
//
// Geometry: a transmitter on the probe's Z axis and three receivers at 0°, 120° and 240°
// around it, `xmtrec` from it, all looking at the sampling volume on the axis at
// `volume`. An echo from distance x on the axis travels u(x) = x + sqrt(x² + xmtrec²);
// each receiver measures the velocity along the half-sum of the transmit direction and
// the direction back to it (its beam vector).
//
// Echoes, as power over the receiver noise, by the time tau after the start of a pulse:
//   - the sampling volume: a Gaussian in time around u(volume) / c;
//   - a boundary (bed) on the axis: a Gaussian, shaped and placed the way the probes'
//     boundary rule reads it: its peak six sample intervals (18 RAM cycles laboratory,
//     24 ocean) behind the time whose range, by the rule, is 4 mm short of the bed (the
//     ocean rule's 3 cm transducer offset included). A Gaussian in power is a parabola in
//     the logarithmic amplitude, the parabola the rule fits;
//   - the transducer's ringing after every transmit pulse, decaying within ~50 cycles;
//   - receiver noise, unit power.
// Every pulse of the ping before a strobe contributes, so the echo of a pulse pair's
// first pulse from farther away lands on the second pulse's samples.
//
// A/D outputs, the three bytes of an ACS sample: [0] the amplitude, a logarithmic
// signal strength of 0.5 dB a count above the beam's noise floor (whose mean, in noise
// alone, is the floor); [1] and [2] the cos and sin channels, a limiting amplifier's
// output around a per-beam offset near mid-scale, converted between the reference DACs
// 0 (low) and 1 (high): count = 255 (V - low) / (high - low), clipped.
//
// Two paths: Sample() for the card's FIFO, one strobe at a time and stateless (the
// value follows from the strobe's time and the seed), used by the amplitude profiles;
// and PlanPing()/SynthesizeEnsemble() for velocity collection, which produce a whole
// ensemble's samples in strobe order with the speckle of each range cell carried from
// pulse to pulse: the second pulse of a pair sees the first one's scatterers moved by
// the flow, phase 4 pi f0 dt v / c, so the lags programmed in the timing RAM decide the
// phase (aliasing beyond half the ambiguity velocity included) and the interference.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/acoustic/random.h"
#include "platform/acoustic/water_settings.h"
#include "platform/kelpc/card_settings.h"
#include "platform/kelpc/dsp_firmware.h"

namespace pc::acoustic {

enum class EchoKind { kWater, kBed, kRing };

class ProbeModel final : public kelpc::ProbeSignal {
 public:
  ProbeModel(const WaterSettings& water, kelpc::ProbeKind kind, std::uint64_t seed);

  const WaterSettings& water() const { return water_; }
  double sound_speed() const { return c_; }
  double ram_hz() const { return ram_hz_; }
  double xmt_hz() const { return xmt_hz_; }
  double xmtrec() const { return xmtrec_; }
  double volume_distance() const { return volume_; }
  // Beam b's velocity vector (beam velocity = flow . vector).
  const std::array<double, 3>& beam_vector(int b) const { return beams_[static_cast<std::size_t>(b)]; }
  // RAM cycles after a pulse's start at which the echo from distance x on the axis
  // comes, and the distance of a time by the probes' range rule (its inverse).
  double EchoTime(double x) const;
  double RangeOfTime(double cycles) const;
  // Peaks of the volume echo and of the boundary echo (-1 without a boundary), cycles.
  double VolumeDelay() const { return volume_delay_; }
  double BoundaryDelay() const { return bed_delay_; }
  // Echo power over the noise, tau RAM cycles after a pulse started.
  double Power(EchoKind kind, double tau) const;

  // ProbeSignal: one strobe of the card's FIFO.
  kelpc::AcsSample Sample(const kelpc::Strobe& strobe, const kelpc::DspContext& card) override;

  // A ping pattern as the velocity path synthesizes it.
  struct Contribution {
    int pulse = 0;       // index into pulses
    int key = 0;         // range cell (delay, kind, receiving beam)
    int previous = -1;   // the pulse that sampled this cell before in the ping, or -1
    double dt = 0;       // seconds from that pulse to this one
    double amplitude = 0;
    EchoKind kind = EchoKind::kWater;
  };
  struct PlannedStrobe {
    int slot = 0;
    int beam = -1;  // 0-2, or -1 when no receiver is selected
    int first = 0, count = 0;  // its contributions
  };
  struct PingPlan {
    std::vector<int> pulses;  // slots where a transmit pulse starts
    std::vector<PlannedStrobe> strobes;
    std::vector<Contribution> contributions;
    int keys = 0;
  };
  // The pulses and strobes of the ping of `ping_slots` slots from timing-RAM address 0.
  PingPlan PlanPing(std::span<const std::uint8_t> timing, int ping_slots) const;
  // Appends `pings` pings' samples of one ensemble, each ping's in strobe order: the
  // flow with this ensemble's turbulence, fresh speckle every ping, the card's receiver
  // and reference DACs as they are now.
  void SynthesizeEnsemble(const PingPlan& plan, int pings, const kelpc::DspContext& card,
                          std::vector<kelpc::AcsSample>& out);
  // The velocity (m/s, X Y Z) the last synthesized ensemble had.
  const std::array<double, 3>& last_velocity() const { return last_velocity_; }

  // One ACS sample from the receiver signal z (noise power 1) on beam b.
  kelpc::AcsSample Convert(int beam, std::complex<double> z, const kelpc::DspContext& card) const;

 private:
  void ScanPulses(const kelpc::Strobe& strobe, const kelpc::DspContext& card);
  kelpc::AcsSample ConvertAt(int beam, std::complex<double> z, bool on, double lo, double hi, double scale) const;

  WaterSettings water_;
  std::uint64_t seed_;
  double c_ = 1500, ram_hz_ = 1.25e6, xmt_hz_ = 10e6;
  double xmtrec_ = 0.035, volume_ = 0.05;
  double volume_width_ = 12, bed_width_ = 5.6;
  double signal_power_ = 1, bed_power_ = 1, ring_power_ = 1, ring_decay_ = 2.5;
  double volume_delay_ = 0, bed_delay_ = -1;
  std::array<std::array<double, 3>, 3> beams_{};
  double dc_cos_[3] = {}, dc_sin_[3] = {};
  std::complex<double> ring_phase_[3];
  Random random_;
  std::array<double, 3> last_velocity_{};

  // Pulses of the ping the FIFO strobes come from, scanned as far as they have come.
  std::int64_t scan_ping_ = -1;
  int scan_upto_ = 0;
  std::vector<int> scan_pulses_;
};

}  // namespace pc::acoustic
