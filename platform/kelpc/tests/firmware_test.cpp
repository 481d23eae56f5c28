// The DSP program on a simulated card, driven by raw register accesses: its answer to
// blocks it cannot run, and results held back while the host has the RAM.
#include "platform/kelpc/firmware_kel.h"

#include <gtest/gtest.h>

#include "platform/kelpc/firmware_install.h"
#include "platform/kelpc/firmware_layout.h"
#include "platform/kelpc/tests/card_bench.h"

namespace pc::kelpc {
namespace {

using testing::CardBench;

// An amplitude run of 3 beams of 4 samples over `pings` pings, in page 0 as the host
// writes it (only while the host has the RAM).
void LoadProfileRun(CardBench& bench, int slot, int pings) {
  const std::uint16_t ctl[11] = {1, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::uint16_t par[9] = {static_cast<std::uint16_t>(pings), 3, 1, 1, 4, 12, 12, 12, 12};
  for (int i = 0; i < 11; ++i) bench.Write(slot, static_cast<std::uint16_t>(i), ctl[i]);
  for (int i = 0; i < 39; ++i) bench.Write(slot, static_cast<std::uint16_t>(32 + i), i < 9 ? par[i] : 0);
  // Three sections of 200 slots, a pulse and four strobes each 140 slots behind it (past
  // the transducer's ringing and the sampling volume), end marks at 599/600.
  std::vector<std::pair<int, std::uint8_t>> bits;
  for (int b = 0; b < 3; ++b) {
    const int s = 200 * b;
    const auto code = static_cast<std::uint8_t>(b + 1);
    bits.push_back({s + 1, static_cast<std::uint8_t>(kSlotTransmit | code)});
    for (int k = 0; k < 4; ++k) bits.push_back({s + 141 + 3 * k, static_cast<std::uint8_t>(kSlotStrobe | code)});
  }
  bench.LoadTiming(slot, CardBench::Pattern(600, bits));
  bench.Write(slot, reg::kReceiver, 1);
}

TEST(KelDspFirmware, BlocksItCannotRunAreAnsweredAtOnce) {
  struct Case {
    const char* what;
    int word;  // parameter word changed, or -1 for the control block's task, -2 for Go
    std::uint16_t value;
    std::uint16_t error;
  };
  const Case cases[] = {
      {"block not loaded", -2, 0, dsp::kErrNotLoaded},
      {"unknown task", -1, 9, dsp::kErrUnknownTask},
      {"samples per ping", dsp::kACSNsamp, 13, dsp::kErrInconsistent},
      {"no samples", dsp::kNsamp, 0, dsp::kErrOutOfRange},
      {"two pulses in an amplitude run", dsp::kNpulse, 2, dsp::kErrInconsistent},
  };
  for (const Case& k : cases) {
    CardBench bench("card 0\n");
    LoadProfileRun(bench, 0, 2);
    if (k.word == -2) bench.Write(0, dsp::kGo, k.value);
    if (k.word == -1) bench.Write(0, dsp::kTask, k.value);
    if (k.word >= 0) bench.Write(0, static_cast<std::uint16_t>(32 + k.word), k.value);
    bench.Start(0, 0);
    EXPECT_EQ(bench.Status(0) & kStaDataReady, kStaDataReady) << k.what;
    EXPECT_EQ(bench.card(0).DataWord(0, dsp::kErr), k.error) << k.what;
    EXPECT_EQ(bench.card(0).DataWord(0, dsp::kFini), 1) << k.what;
    EXPECT_EQ(FindKelDsp(bench.machine(), 0)->error(), k.error) << k.what;
  }
}

TEST(KelDspFirmware, ResultsWaitUntilTheRamIsGivenBack) {
  CardBench bench("card 0 noise=30 boundary=none\n");
  LoadProfileRun(bench, 0, 20);
  bench.Write(0, reg::kPageBit0, 1);
  for (int i = 0; i < 12; ++i) bench.Write(0, static_cast<std::uint16_t>(4096 + i), 7);
  bench.Write(0, reg::kPageBit0, 0);
  bench.Start(0, 0);
  bench.Control(0, 0);  // the host takes the RAM before the run is over
  delay_us(15000);       // 20 pings of 1201 ticks are long past
  EXPECT_EQ(bench.Status(0) & (kStaDataReady | kStaDspHoldsRam), 0);
  EXPECT_EQ(bench.card(0).DataWord(1, 4096), 7);
  EXPECT_EQ(bench.card(0).DataWord(0, dsp::kFini), 0);

  bench.Control(0, kCtlDspRun);  // given back: now the program publishes
  EXPECT_EQ(bench.Status(0) & kStaDataReady, kStaDataReady);
  EXPECT_EQ(bench.card(0).DataWord(0, dsp::kFini), 1);
  EXPECT_EQ(bench.card(0).DataWord(0, dsp::kErr), 0);
  for (int i = 0; i < 12; ++i) {
    const int amp = bench.card(0).DataWord(1, static_cast<std::uint16_t>(4096 + i));
    EXPECT_GT(amp, 21) << i;  // the noise floor of 30, no echo at these delays
    EXPECT_LT(amp, 40) << i;
  }
  EXPECT_TRUE(bench.card(0).violations().empty());
}

// The program runs only when the host reaches a service point; a host held up for many
// pings (a busy PC on the real clock) must not cost the program samples it would have
// taken on time, nor fail its run for pings of the wrong count.
TEST(KelDspFirmware, AHostHeldUpLongLosesTheProgramNoSamples) {
  CardBench bench("card 0 noise=30 boundary=none\n");
  LoadProfileRun(bench, 0, 400);
  bench.Start(0, 0);
  delay_us(5000);
  bench.clock().Advance(250 * kMilli);  // some 520 pings of 12 samples, no service point
  while ((bench.Status(0) & kStaDataReady) == 0) delay_us(1000);
  EXPECT_EQ(bench.card(0).DataWord(0, dsp::kErr), 0);
  EXPECT_EQ(bench.card(0).DataWord(0, dsp::kFini), 1);
  EXPECT_FALSE(bench.card(0).AcsOverflowed());
  bench.Control(0, 0);
  for (int i = 0; i < 12; ++i) {
    const int amp = bench.card(0).DataWord(1, static_cast<std::uint16_t>(4096 + i));
    EXPECT_GT(amp, 21) << i;
    EXPECT_LT(amp, 40) << i;
  }
}

}  // namespace
}  // namespace pc::kelpc
