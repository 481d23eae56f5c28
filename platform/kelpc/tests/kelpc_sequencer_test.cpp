// The simulated KelPc card's timing sequencer: ping length, sync between master and
// slaves, trigger and mode, the ACS FIFO, and that it costs no events while it runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/kelpc/tests/card_bench.h"

namespace pc::kelpc {
namespace {

using testing::CardBench;
using testing::Record;

TEST(KelPcStretch, RestartArithmetic) {
  Stretch s;
  s.running = true;
  s.t0 = 2;
  s.a0 = 7;
  s.first_restart = 10;
  s.period = 5;
  EXPECT_EQ(s.RestartsUpTo(9), 0);
  EXPECT_EQ(s.RestartsUpTo(10), 1);
  EXPECT_EQ(s.RestartsUpTo(14), 1);
  EXPECT_EQ(s.RestartsUpTo(15), 2);
  EXPECT_EQ(s.RestartsIn(10, 20), 2);
  EXPECT_EQ(s.NextRestartAfter(3), 10);
  EXPECT_EQ(s.NextRestartAfter(10), 15);
  EXPECT_EQ(s.LastRestartAtOrBefore(9), kNever);
  EXPECT_EQ(s.LastRestartAtOrBefore(19), 15);
  Tick start = 0;
  std::uint16_t address = 0;
  s.SlotAt(5, start, address);  // before the first restart: from a0
  EXPECT_EQ(start, 4);
  EXPECT_EQ(address, 8);
  s.SlotAt(13, start, address);  // after it: from 0
  EXPECT_EQ(start, 12);
  EXPECT_EQ(address, 1);
  s.stop = 20;
  EXPECT_EQ(s.RestartsUpTo(1000), 3);
  EXPECT_EQ(s.NextRestartAfter(20), kNever);
  EXPECT_EQ(s.LastRestartAtOrBefore(1000), 20);
}

// A pattern of 3 x BeamDelay slots marked at its last slot and the one after pings every
// 6 x BeamDelay + 1 ticks (half slots), the count the DSP's ping timing works in.
TEST(KelPcSequencer, MasterPingsEveryTwicePatternPlusOneTicks) {
  struct Case { const char* probe; Nanos tick; int beam_delay; };
  for (Case c : {Case{"lab", 400, 20}, Case{"ocean", 800, 20}, Case{"lab", 400, 100}}) {
    CardBench bench(std::string("card 0 probe=") + c.probe + "\n");
    KelPcCard& card = bench.card(0);
    auto log = Record(card, true);
    const int n = 3 * c.beam_delay;
    const Tick ping = 6 * c.beam_delay + 1;
    bench.LoadTiming(0, CardBench::Pattern(n));
    bench.Start(0, 0);
    delay(2);
    const Tick now = card.NowTick();
    EXPECT_EQ(card.tick_nanos(), c.tick);
    ASSERT_GE(log->pings.size(), 3u) << c.probe;
    EXPECT_EQ(log->pings.size(), static_cast<std::size_t>(card.PingCount()));
    EXPECT_EQ(static_cast<Tick>(log->pings.size()), (now - log->pings[0].start) / ping);
    for (std::size_t i = 0; i < log->pings.size(); ++i) {
      const PingInfo& p = log->pings[i];
      EXPECT_EQ(p.index, static_cast<std::int64_t>(i) + 1);
      EXPECT_EQ(p.end - p.start, ping) << i;
      EXPECT_EQ(p.first_address, 0);
      if (i > 0) {
        EXPECT_EQ(p.start, log->pings[i - 1].end);
      }
    }
    EXPECT_EQ(card.NextPingEnd(), log->pings.back().end + ping);
    // The counter is where the time says, and the data register reads its slot.
    const Tick since = now - log->pings.back().end;
    EXPECT_EQ(card.SequencerAddress(), since / 2);
  }
}

TEST(KelPcSequencer, SlavesRestartWithTheMasterAndIgnoreTheirOwnMarks) {
  CardBench bench("card 0\ncard 5\n");
  auto master = Record(bench.card(0), true);
  auto slave = Record(bench.card(5), true);
  bench.LoadTiming(0, CardBench::Pattern(60));
  std::vector<std::uint8_t> own(200, 0);
  own[10] = kSlotEndMark;  // a slave does not act on it
  bench.LoadTiming(5, own);
  bench.Start(0, 0);
  delay_us(10);
  bench.Start(5, kCtlSlave);
  delay(1);
  ASSERT_GE(slave->pings.size(), 5u);
  std::set<Tick> master_ends;
  for (const PingInfo& p : master->pings) master_ends.insert(p.end);
  for (const PingInfo& p : slave->pings) EXPECT_EQ(master_ends.count(p.end), 1u) << p.end;
  // It joined during the master's first ping, which ends for both together.
  EXPECT_EQ(slave->pings.size(), master->pings.size());
  EXPECT_EQ(slave->pings[0].end, master->pings[0].end);
  EXPECT_LT(slave->pings[0].end - slave->pings[0].start, 121);
  EXPECT_EQ(slave->pings[1].end - slave->pings[1].start, 121);
  for (int i = 0; i < 50; ++i) {
    delay_us(7);
    EXPECT_EQ(bench.card(5).SequencerAddress(), bench.card(0).SequencerAddress());
  }

  // Without a running master a slave's counter runs on and nothing restarts it.
  const std::int64_t pings = bench.card(5).PingCount();
  bench.Write(0, reg::kTimingMode0, 0);
  delay(30);
  EXPECT_EQ(bench.card(5).PingCount(), pings);
  EXPECT_TRUE(bench.card(5).SequencerRunning());
  EXPECT_EQ(bench.card(5).NextPingEnd(), kNever);
}

TEST(KelPcSequencer, EightRunningCardsScheduleNothing) {
  std::string text;
  for (int slot = 0; slot < 8; ++slot) text += "card " + std::to_string(slot) + "\n";
  CardBench bench(text);
  for (int slot = 0; slot < 8; ++slot) bench.LoadTiming(slot, CardBench::Pattern(300, {{40, kSlotStrobe}}));
  const Tick start = bench.card(0).NowTick();
  // All start within the master's first ping of 601 ticks (240 us).
  for (int slot = 0; slot < 8; ++slot) bench.Start(slot, slot == 0 ? 0 : kCtlSlave);
  EXPECT_EQ(bench.machine().scheduler().NextDue(), -1);
  delay(1000);
  EXPECT_EQ(bench.machine().scheduler().NextDue(), -1);
  const std::int64_t pings = bench.card(0).PingCount();
  EXPECT_NEAR(static_cast<double>(pings), static_cast<double>(bench.card(0).NowTick() - start) / 601, 1.0);
  for (int slot = 1; slot < 8; ++slot) {
    EXPECT_EQ(bench.card(slot).PingCount(), pings) << slot;
    EXPECT_EQ(bench.card(slot).NextPingEnd(), bench.card(0).NextPingEnd()) << slot;
  }
}

TEST(KelPcSequencer, TriggerPulseModeAndCounter) {
  CardBench bench("card 0\n");
  KelPcCard& card = bench.card(0);
  bench.LoadTiming(0, CardBench::Pattern(60));
  bench.Write(0, reg::kTimingAddress, 0);
  bench.Write(0, reg::kTimingMode0, 1);
  // A trigger pulse: the ping in progress ends, then the sequencer stands at 0.
  bench.Write(0, reg::kTrigger, 1);
  bench.Write(0, reg::kTrigger, 0);
  delay(1);
  EXPECT_EQ(card.PingCount(), 1);
  EXPECT_FALSE(card.SequencerRunning());
  EXPECT_EQ(card.SequencerAddress(), 0);

  // Mode 0 stops at once; the counter keeps its place and the run goes on from there.
  bench.Write(0, reg::kTrigger, 1);
  delay_us(30);
  bench.Write(0, reg::kTimingMode0, 0);
  const std::uint16_t held = card.SequencerAddress();
  const std::int64_t pings = card.PingCount();
  EXPECT_GT(held, 10);
  delay(1);
  EXPECT_EQ(card.SequencerAddress(), held);
  EXPECT_EQ(card.PingCount(), pings);
  EXPECT_EQ(bench.ReadByte(0, reg::kTimingData), card.TimingByte(held));
  auto next_tick = [&] { return (bench.clock().Now() + 399) / 400; };
  bench.Write(0, reg::kTimingMode0, 1);
  const Tick t0 = next_tick();  // stepping starts at the first tick after the write
  EXPECT_EQ(card.NextPingEnd(), t0 + 2 * (59 - held + 1) + 1);

  // Moving the counter of a running sequencer starts the pattern from there.
  bench.Write(0, reg::kTimingAddress, 50);
  const Tick t1 = next_tick();
  EXPECT_EQ(card.NextPingEnd(), t1 + 2 * (59 - 50 + 1) + 1);
}

TEST(KelPcSequencer, AMasterTurnedSlaveWaitsForTheSyncLine) {
  CardBench bench("card 3\n");
  KelPcCard& card = bench.card(3);
  bench.LoadTiming(3, CardBench::Pattern(60));
  bench.Start(3, 0);
  delay_us(500);
  bench.Control(3, kCtlSlave | kCtlDspRun);  // nobody drives the sync line
  const std::int64_t pings = card.PingCount();
  EXPECT_EQ(card.NextPingEnd(), kNever);
  delay_us(100);
  EXPECT_EQ(card.PingCount(), pings);
  // Master again: the counter, by now past the pattern, runs on to the next marked byte
  // (the power-on contents beyond the pattern have some), and the pings go on from there.
  bench.Control(3, kCtlDspRun);
  const std::uint16_t a = card.SequencerAddress();
  EXPECT_GT(a, 60);
  int mark = a;
  while ((card.TimingByte(static_cast<std::uint16_t>(mark)) & kSlotEndMark) == 0) mark = (mark + 1) % kTimingRamBytes;
  const double slots = ((mark - a) & (kTimingRamBytes - 1)) + 1;
  EXPECT_NEAR(static_cast<double>(card.NextPingEnd() - card.NowTick()), 2.0 * slots + 0.5, 0.5);
  delay(40);
  EXPECT_GT(card.PingCount(), pings + 100);
}

// What the receiver delivers: the strobe's own slot, ping and address, for checking.
class EchoStrobe final : public ProbeSignal {
 public:
  explicit EchoStrobe(std::vector<Strobe>* seen) : seen_(seen) {}
  AcsSample Sample(const Strobe& s, const DspContext&) override {
    seen_->push_back(s);
    AcsSample a;
    a.bytes[0] = static_cast<std::uint8_t>(s.slot);
    a.bytes[1] = static_cast<std::uint8_t>(s.ping);
    a.bytes[2] = static_cast<std::uint8_t>(s.address);
    return a;
  }

 private:
  std::vector<Strobe>* seen_;
};

TEST(KelPcSequencer, StrobesFillTheAcsFifo) {
  CardBench bench("card 0\n");
  KelPcCard& card = bench.card(0);
  std::vector<Strobe> seen;
  card.ConnectProbe(std::make_unique<EchoStrobe>(&seen));
  auto log = Record(card, true);
  bench.LoadTiming(0, CardBench::Pattern(60, {{5, kSlotStrobe}, {20, kSlotStrobe | kSlotFirstWindow | 2}}));
  bench.Start(0, 0);
  const Tick t0 = card.NextPingEnd() - 121;
  auto wait_for = [&](Tick t) { bench.machine().Delay(t * 400 - bench.clock().Now()); };
  wait_for(t0 + 2 * 121 + 10);  // two whole pings and the first strobe of the third
  AcsSample got[8];
  ASSERT_EQ(log->card->ReadAcs(got, 8), 5u);
  const int expect[5][3] = {{5, 0, 5}, {20, 0, 20}, {5, 1, 5}, {20, 1, 20}, {5, 2, 5}};
  for (int i = 0; i < 5; ++i)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(got[i].bytes[b], expect[i][b]) << i << "/" << b;
  ASSERT_EQ(seen.size(), 5u);
  ASSERT_GE(log->pings.size(), 2u);
  EXPECT_EQ(seen[3].tick, log->pings[0].end + 40);
  EXPECT_EQ(seen[3].bits, kSlotStrobe | kSlotFirstWindow | 2);

  // The host reads a sample as three bytes at 0x3000, while status bit 4 says one is there.
  wait_for(t0 + 2 * 121 + 40);
  EXPECT_EQ(bench.Status(0) & kStaAcsReady, kStaAcsReady);
  EXPECT_EQ(bench.ReadByte(0, reg::kAcsFifo), 20);
  EXPECT_EQ(bench.ReadByte(0, reg::kAcsFifo), 2);
  EXPECT_EQ(bench.ReadByte(0, reg::kAcsFifo), 20);
  bench.Write(0, reg::kTimingMode0, 0);
  bench.Write(0, reg::kFifoReset, 0);
  EXPECT_EQ(bench.Status(0) & kStaAcsReady, 0);

  // Nobody reads: the FIFO keeps its first 2048 samples and loses the rest.
  bench.Write(0, reg::kTimingMode0, 1);
  delay(200);
  EXPECT_EQ(card.AcsSamplesQueued(), kFifoSamples);
  EXPECT_TRUE(card.AcsOverflowed());
}

TEST(KelPcSequencer, PingHooksStopWithTheCard) {
  CardBench bench("card 2\n");
  KelPcCard& card = bench.card(2);
  auto log = Record(card, true);
  bench.LoadTiming(2, CardBench::Pattern(60));
  bench.Start(2, 0);
  std::vector<Tick> fired;
  log->card->At(card.NowTick() + 1000, [&] { fired.push_back(card.NowTick()); });
  log->card->At(card.NowTick() + 100000, [&] { fired.push_back(-1); });
  delay(1);
  ASSERT_EQ(fired.size(), 1u);
  const std::size_t pings = log->pings.size();
  bench.Write(2, reg::kCardReset, 1);
  EXPECT_EQ(bench.machine().scheduler().NextDue(), -1);
  delay(100);
  EXPECT_EQ(log->pings.size(), pings);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(card.PingCount(), 0);
}

// A DSP program that takes the FIFO at every ping end, as the profile task does.
class FifoAtPingEnd final : public DspFirmware {
 public:
  struct Seen {
    std::int64_t index;
    std::size_t samples;
    Tick now;
    std::int64_t count;
    Tick end;
  };
  explicit FifoAtPingEnd(std::vector<Seen>& seen) : seen_(seen) {}
  void Start(DspContext& card) override {
    card_ = &card;
    card.SetPingHooks(true);
  }
  void PingEnded(const PingInfo& ping) override {
    std::vector<AcsSample> buffer(kFifoSamples);
    const std::size_t n = card_->ReadAcs(buffer.data(), buffer.size());
    seen_.push_back({ping.index, n, card_->NowTick(), card_->PingCount(), ping.end});
  }

 private:
  DspContext* card_ = nullptr;
  std::vector<Seen>& seen_;
};

// However late the host comes to the card (held off for many pings, the FIFO would have
// overflowed meanwhile), the program sees every ping end at its own time: the ping's
// samples, no more and none lost, the time and the ping count of that moment.
TEST(KelPcSequencer, PingEndsAreWorkedOutAtTheirOwnTimeHoweverLateTheHost) {
  struct Case {
    const char* host;
    int late_pings;  // the host is held off this many pings at a time (0: on time)
  } cases[] = {{"on time", 0}, {"late by a few pings", 3}, {"late past a full FIFO", 25}};
  constexpr int kSlots = 200;
  std::vector<std::pair<int, std::uint8_t>> strobes;
  for (int i = 10; i < 160; ++i) strobes.push_back({i, kSlotStrobe});  // 150 samples a ping
  for (const Case& k : cases) {
    SCOPED_TRACE(k.host);
    CardBench bench("card 0\n");
    KelPcCard& card = bench.card(0);
    std::vector<FifoAtPingEnd::Seen> seen;
    card.InstallFirmware(std::make_unique<FifoAtPingEnd>(seen));
    bench.LoadTiming(0, CardBench::Pattern(kSlots, strobes));
    bench.Start(0, 0);
    const Nanos ping = (2 * kSlots + 1) * card.tick_nanos();
    while (seen.size() < 100) {
      if (k.late_pings > 0) bench.clock().Advance(k.late_pings * ping);
      (void)bench.Status(0);
      delay_us(50);
    }
    EXPECT_FALSE(card.AcsOverflowed());
    for (const FifoAtPingEnd::Seen& s : seen) {
      SCOPED_TRACE(s.index);
      EXPECT_EQ(s.samples, 150u);
      EXPECT_EQ(s.now, s.end);
      EXPECT_EQ(s.count, s.index);
    }
  }
}

}  // namespace
}  // namespace pc::kelpc
