// The water's options in the machine description and the physics the probe control's
// rules rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/acoustic/probe_model.h"
#include "platform/acoustic/sound_speed.h"
#include "platform/kelpc/card_rack.h"
#include "platform/kelpc/firmware_install.h"
#include "platform/io.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace pc::acoustic {
namespace {

TEST(WaterOptions, ReadFromTheCardEntry) {
  const MachineDescription d = testsupport::DescribeMachine(
      "card 2 probe=ocean temp=4.5 sal=35 flow=0.3,-0.1,0.02 turbulence=0.05 boundary=none "
      "noise=10,11,12 signal=40 sync=25 xmtrec=0.09 volume=0.2\n");
  WaterSettings w;
  ASSERT_EQ(ParseWaterOptions(*d.First("card"), w), "");
  EXPECT_EQ(w.temperature, 4.5);
  EXPECT_EQ(w.salinity, 35);
  EXPECT_EQ(w.flow[1], -0.1);
  EXPECT_EQ(w.turbulence, 0.05);
  EXPECT_FALSE(w.boundary.has_value());
  EXPECT_EQ(w.noise[2], 12);
  EXPECT_EQ(w.signal, 40);
  EXPECT_EQ(w.sync_rate, 25);
  EXPECT_EQ(*w.xmtrec, 0.09);
  EXPECT_EQ(*w.volume, 0.2);
  EXPECT_DOUBLE_EQ(w.SoundSpeed(), UnescoSoundSpeed(35, 4.5, 0));

  WaterSettings defaults;
  ASSERT_EQ(ParseWaterOptions(*testsupport::DescribeMachine("card 0\n").First("card"), defaults), "");
  EXPECT_EQ(defaults.temperature, 20);
  EXPECT_EQ(*defaults.boundary, 0.1);
  EXPECT_EQ(defaults.noise[0], 15);
  EXPECT_EQ(defaults.flow[0], 0.1);

  // A single noise value is every beam's.
  WaterSettings one;
  ASSERT_EQ(ParseWaterOptions(*testsupport::DescribeMachine("card 0 noise=9\n").First("card"), one), "");
  EXPECT_EQ(one.noise[1], 9);
  EXPECT_EQ(one.noise[2], 9);
}

TEST(WaterOptions, BadValuesAreRefusedByTheMachine) {
  for (const char* bad : {"card 1 temp=hot", "card 1 temp=80", "card 1 flow=1,2", "card 1 noise=1,2",
                          "card 1 boundary=-1", "card 1 sal=", "card 1 sync=-3"}) {
    MachineScope scope(testsupport::DescribeMachine(std::string(bad) + "\n"), {2026, 1, 1, 0, 0, 0, 0}, false);
    const std::string error = kelpc::InstallKelPcCards(scope.machine());
    EXPECT_EQ(error.rfind("line 1: card: ", 0), 0u) << bad << ": " << error;
    EXPECT_EQ(kelpc::FindKelPcCard(scope.machine(), 1), nullptr) << bad;
  }
  MachineScope scope(testsupport::DescribeMachine("card 1 temp=10 boundary=0.2\n"));
  ASSERT_NE(kelpc::FindKelDsp(scope.machine(), 1), nullptr);
  EXPECT_EQ(*kelpc::FindKelDsp(scope.machine(), 1)->water().water().boundary, 0.2);
}

TEST(ProbeWater, GeometryAndTheBoundaryRule) {
  for (kelpc::ProbeKind kind : {kelpc::ProbeKind::kLaboratory, kelpc::ProbeKind::kOcean}) {
    WaterSettings w;
    w.boundary = 0.15;
    const ProbeModel m(w, kind, 3);
    // The range rule inverts the echo time.
    for (double x : {0.02, 0.05, 0.3, 1.0}) EXPECT_NEAR(m.RangeOfTime(m.EchoTime(x)), x, 1e-12);
    EXPECT_DOUBLE_EQ(m.VolumeDelay(), m.EchoTime(m.volume_distance()));
    // The bed's echo peaks six sample intervals behind the time the rule reads as 4 mm
    // short of the bed (the ocean rule 3 cm of transducer offset further).
    const bool ocean = kind == kelpc::ProbeKind::kOcean;
    const double t_offset = (ocean ? 0.03 : 0) / m.sound_speed() * m.ram_hz();
    const double reference = m.BoundaryDelay() - (ocean ? 24 : 18);
    EXPECT_NEAR(m.RangeOfTime(reference - t_offset) - m.RangeOfTime(m.VolumeDelay() - t_offset), 0.15 - 0.004, 1e-9);
    // The three beams look at the volume alike: same vertical, 120 degrees apart.
    for (int b = 1; b < 3; ++b) EXPECT_NEAR(m.beam_vector(b)[2], m.beam_vector(0)[2], 1e-12);
    EXPECT_NEAR(m.beam_vector(0)[1], 0, 1e-12);
    EXPECT_NEAR(m.beam_vector(1)[1], -m.beam_vector(2)[1], 1e-12);
    EXPECT_GT(m.Power(EchoKind::kBed, m.BoundaryDelay()), 1e4);
    EXPECT_LT(m.Power(EchoKind::kRing, 60), 1e-3);
  }
}

TEST(ProbeWater, AmplitudeOfNoiseAveragesTheFloorAndTheChannelsFollowTheDacs) {
  MachineScope scope(testsupport::DescribeMachine("card 0 noise=20\n"));
  kelpc::KelPcCard& card = *kelpc::FindKelPcCard(scope.machine(), 0);
  ProbeModel& model = kelpc::FindKelDsp(scope.machine(), 0)->water();
  auto dac = [&](int i, int v) {
    pc::outport(0x300, static_cast<std::uint16_t>(0x3440 + i));
    pc::outportb(0x302, static_cast<std::uint8_t>(v));
  };
  pc::outport(0x300, 0x3417);
  pc::outport(0x302, 1);  // receiver on
  dac(0, 0);
  dac(1, 255);
  Random r(5);
  double sum = 0;
  int lo = 255, hi = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const std::complex<double> z(r.Normal() * std::sqrt(0.5), r.Normal() * std::sqrt(0.5));
    const kelpc::AcsSample s = model.Convert(0, z * (i % 2 ? 1.0 : 30.0), card);
    if (i % 2) sum += s.bytes[0];
    lo = std::min<int>(lo, s.bytes[1]);
    hi = std::max<int>(hi, s.bytes[1]);
  }
  EXPECT_NEAR(sum / (n / 2), 20, 1.0);  // deep fades stop at 0 counts
  EXPECT_GT(hi - lo, 120);  // the limiter's swing around mid-scale
  EXPECT_GT(lo, 40);
  // Reference DACs inside the swing clip the channel at both ends.
  dac(0, 100);
  dac(1, 150);
  int clipped = 0;
  for (int i = 0; i < 200; ++i) {
    const kelpc::AcsSample s = model.Convert(0, std::polar(30.0, i * 0.1), card);
    clipped += s.bytes[1] == 0 || s.bytes[1] == 255;
  }
  EXPECT_GT(clipped, 100);
  // With the receiver off: no amplitude, the channels at their offset.
  pc::outport(0x300, 0x3417);
  pc::outport(0x302, 0);
  dac(0, 0);
  dac(1, 255);
  const kelpc::AcsSample off = model.Convert(0, {30, 0}, card);
  EXPECT_EQ(off.bytes[0], 0);
  EXPECT_NEAR(off.bytes[1], 128, 3);
}

}  // namespace
}  // namespace pc::acoustic
