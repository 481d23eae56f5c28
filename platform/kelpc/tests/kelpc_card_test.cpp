// The simulated KelPc card's registers, RAMs, DACs, reset and the DSP seam.
#include <gtest/gtest.h>

#include "platform/kelpc/firmware_install.h"
#include "platform/kelpc/tests/card_bench.h"
#include "test_support/machine.h"

namespace pc::kelpc {
namespace {

using testing::CardBench;
using testing::Record;

// Two well-formed entries first, then eleven malformed ones. All() keeps the entries in text
// order, so index 0 is card 3 and index 1 is card 0 whatever their slot numbers.
TEST(KelPcDescription, CardEntries) {
  MachineDescription d = testsupport::DescribeMachine(
      "card 3 probe=ocean fault=data-bit:4:1,status-busy,address-line:9 seed=7 release=10\n"
      "card 0 fault=page-bit:1:0,timing-bit:6:1\n");
  std::string error;
  auto a = ParseCardEntry(*d.All("card")[0], &error);
  ASSERT_TRUE(a) << error;
  EXPECT_EQ(a->slot, 3);
  EXPECT_EQ(a->probe, ProbeKind::kOcean);
  // The probe kind sets the tick: 800 ns for ocean, 400 ns for the laboratory probe, which the
  // second entry gets by naming none.
  EXPECT_EQ(a->tick_nanos(), 800);
  EXPECT_EQ(a->data_bit.bit, 4);
  EXPECT_EQ(a->data_bit.level, 1);
  EXPECT_TRUE(a->status_busy);
  EXPECT_EQ(a->address_line, 9);
  EXPECT_EQ(a->seed, 7u);
  // The release value is written in microseconds and held in nanoseconds, so 10 becomes 10 *
  // kMicro.
  EXPECT_EQ(a->ram_release, 10 * kMicro);
  auto b = ParseCardEntry(*d.All("card")[1], &error);
  ASSERT_TRUE(b) << error;
  EXPECT_EQ(b->probe, ProbeKind::kLaboratory);
  EXPECT_EQ(b->tick_nanos(), 400);
  EXPECT_EQ(b->page_bit.bit, 1);
  EXPECT_EQ(b->timing_bit.bit, 6);
  EXPECT_EQ(b->timing_bit.level, 1);
  EXPECT_FALSE(b->absent);

  // Each string breaks one rule: slot missing, above 7 or not a number, a stray word, an unknown
  // probe, a bit number past the end (16 for data, 2 for page), a fault without its level, an
  // unknown fault or key, a negative delay.
  for (const char* bad : {"card", "card 8", "card x", "card 1 2", "card 1 probe=deep",
                          "card 1 fault=data-bit:16:1", "card 1 fault=page-bit:2:0",
                          "card 1 fault=timing-bit:1", "card 1 fault=bogus", "card 1 colour=red",
                          "card 1 release=-1"}) {
    MachineDescription e = testsupport::DescribeMachine(bad);
    // Emptied on each pass, so a message left by the previous string cannot satisfy the prefix
    // check.
    error.clear();
    EXPECT_FALSE(ParseCardEntry(*e.First("card"), &error)) << bad;
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("line 1: card: ", 0), 0u) << error;
  }
}

TEST(KelPcDescription, SilentDspRunsNoProgram) {
  // Card 2 has no fault and serves as the control: the silent card still exists with its settings,
  // and only its DSP lookup comes back null.
  MachineScope scope(testsupport::DescribeMachine("card 1 fault=dsp-silent\ncard 2\n"));
  ASSERT_NE(FindKelPcCard(scope.machine(), 1), nullptr);
  EXPECT_TRUE(FindKelPcCard(scope.machine(), 1)->settings().dsp_silent);
  EXPECT_EQ(FindKelDsp(scope.machine(), 1), nullptr);
  EXPECT_NE(FindKelDsp(scope.machine(), 2), nullptr);
}

TEST(KelPcDescription, InstallsCardsAndLeavesEmptySlotsEmpty) {
  {
    MachineScope scope(MachineDescription::Default());
    EXPECT_NE(FindKelPcCard(scope.machine(), 0), nullptr);
    EXPECT_EQ(FindKelPcCard(scope.machine(), 0)->settings().probe, ProbeKind::kLaboratory);
    for (int slot = 1; slot < 8; ++slot) EXPECT_EQ(FindKelPcCard(scope.machine(), slot), nullptr);
    // Ports that no card answers read as all ones, both as a byte and as a word.
    EXPECT_EQ(inportb(0x305), 0xFF);
    EXPECT_EQ(inport(0x306), 0xFFFF);
  }
  {
    MachineScope scope(testsupport::DescribeMachine("card 2 fault=absent\ncard 7\n"));
    EXPECT_EQ(FindKelPcCard(scope.machine(), 2), nullptr);
    EXPECT_EQ(inportb(0x309), 0xFF);
    EXPECT_NE(FindKelPcCard(scope.machine(), 7), nullptr);
  }
  {
    // Built with false as its last argument, after which the test calls InstallKelPcCards itself
    // to compare the error text.
    MachineScope scope(testsupport::DescribeMachine("card 2\ncard 2 probe=ocean\n"), {2026, 1, 1, 0, 0, 0, 0}, false);
    EXPECT_EQ(InstallKelPcCards(scope.machine()), "line 2: card: slot 2 is already described");
    // A duplicate slot leaves neither entry installed, not even the valid first one.
    EXPECT_EQ(FindKelPcCard(scope.machine(), 2), nullptr);
  }
}

TEST(KelPcCard, PowerOnContentsArePseudoRandomPerSeed) {
  // Cards 0 and 1 give no seed and must still differ, while 2 and 3 share seed 5 and must agree in
  // all 512 words.
  CardBench bench("card 0\ncard 1\ncard 2 seed=5\ncard 3 seed=5\n");
  int same01 = 0, same23 = 0, zeros = 0;
  for (std::uint16_t a = 0; a < 512; ++a) {
    same01 += bench.card(0).DataWord(1, a) == bench.card(1).DataWord(1, a);
    same23 += bench.card(2).DataWord(1, a) == bench.card(3).DataWord(1, a);
    zeros += bench.card(0).DataWord(1, a) == 0;
  }
  // Chance matches of 16-bit words are rare: 512 / 65536 is under 0.01 expected, so a limit of 5
  // leaves ample room.
  EXPECT_LT(same01, 5);
  EXPECT_EQ(same23, 512);
  EXPECT_LT(zeros, 5);
}

TEST(KelPcCard, ResetKeepsTheRamsAndDacsAndLeavesTheRamWithTheHost) {
  CardBench bench("card 4\n");
  KelPcCard& card = bench.card(4);
  auto log = Record(card, false);
  // Page bit 1 alone selects page 2, the value the page register must still show after the reset.
  bench.Write(4, reg::kPageBit1, 1);
  bench.Write(4, 0x0123, 0xBEEF);
  bench.LoadTiming(4, CardBench::Pattern(30, {{3, kSlotStrobe}}));
  bench.WriteByte(4, reg::kRefDac + 1, 77);
  bench.WriteByte(4, reg::kOutDacLow + 2, 0x34);
  bench.WriteByte(4, reg::kOutDacHigh + 2, 0x12);
  // The load has to come before the reset, because the bytes written to DAC 2 reach its output
  // only here. Of the high byte 0x12 just the low four bits count, giving 0x234.
  bench.WriteByte(4, reg::kOutDacLoad, 0);
  bench.Write(4, reg::kReceiver, 1);
  bench.Start(4, 0);
  log->card->SetDataReady();
  // A ping of 30 slots lasts 61 ticks of 400 ns, about 24 us, so slot 3 has strobed several times
  // by now and the FIFO holds samples for the reset to discard.
  delay_us(100);
  EXPECT_EQ(bench.Status(4), kStaDspHoldsRam | kStaDataReady | kStaAcsReady);
  EXPECT_TRUE(card.SequencerRunning());

  bench.Write(4, reg::kCardReset, 1);
  EXPECT_EQ(bench.Status(4), 0);  // RAM with the host, no data ready, FIFO empty
  EXPECT_EQ(log->stops, 1);
  EXPECT_FALSE(card.SequencerRunning());
  EXPECT_FALSE(card.TriggerSet());
  EXPECT_EQ(card.TimingMode(), 0);
  EXPECT_FALSE(card.ReceiverOn());
  EXPECT_EQ(card.ControlByte(), 0);
  EXPECT_EQ(card.PageRegister(), 2);
  EXPECT_EQ(bench.Read(4, 0x0123), 0xBEEF);  // the host reads without asking for the RAM
  EXPECT_EQ(card.TimingByte(3), kSlotStrobe);
  EXPECT_EQ(card.TimingByte(29), kSlotEndMark);
  EXPECT_EQ(card.RefDac(1), 77);
  EXPECT_EQ(card.OutDacOutput(2), 0x234);
  EXPECT_TRUE(card.violations().empty());

  // The next rise of bit 0 starts the program anew.
  bench.Control(4, kCtlSlave | kCtlDspRun);
  // The reset makes the card forget that its program was running, so this counts as a second start
  // and not as the RAM being returned.
  EXPECT_EQ(log->starts, 2);
  EXPECT_EQ(log->returns, 0);
}

TEST(KelPcCard, TheRamBelongsToOneSideAtATime) {
  CardBench bench("card 1 release=5\n");
  KelPcCard& card = bench.card(1);
  auto log = Record(card, false);
  // Marks each of the four pages with its own number in its last word; page 3, for example, needs
  // both bits set. The loop ends on page 3, so the 1111 written next lands there.
  for (int page = 0; page < 4; ++page) {
    bench.Write(1, reg::kPageBit0, static_cast<std::uint16_t>(page % 2));
    bench.Write(1, reg::kPageBit1, static_cast<std::uint16_t>(page / 2));
    bench.Write(1, kPageWords - 1, static_cast<std::uint16_t>(page));
  }
  bench.Write(1, 10, 1111);
  bench.Control(1, kCtlSlave | kCtlDspRun);
  ASSERT_EQ(log->starts, 1);
  DspContext& dsp = *log->card;

  // The host is refused while the DSP holds the RAM; the DSP is not.
  bench.Write(1, 10, 2222);
  EXPECT_EQ(bench.Read(1, 10), 0xFFFF);
  bench.Write(1, reg::kPageBit0, 0);
  // The refused write, the refused read and the refused page change are logged one by one, in the
  // order they were made.
  ASSERT_EQ(card.violations().size(), 3u);
  EXPECT_EQ(card.violations()[0].kind, ViolationKind::kHostWhileDspHoldsRam);
  EXPECT_TRUE(card.violations()[0].write);
  EXPECT_EQ(card.violations()[1].address, 10);
  EXPECT_EQ(card.violations()[2].address, reg::kPageBit0);
  EXPECT_TRUE(dsp.SelectPage(2));
  EXPECT_EQ(dsp.ReadWord(kPageWords - 1), 2);
  EXPECT_FALSE(dsp.WriteWord(kPageWords - 1, 9));  // the page number is the host's
  EXPECT_TRUE(dsp.WriteWord(10, 4444));
  EXPECT_EQ(card.violations().back().kind, ViolationKind::kDspPageNumberWord);

  // Asked for the RAM, the DSP lets go after the release delay.
  bench.Control(1, kCtlSlave);
  EXPECT_EQ(log->requests, 1);
  // Dropping the run bit only asks for the RAM. The DSP still holds it until the 5 us given by
  // release=5 have passed.
  EXPECT_EQ(bench.Status(1) & kStaDspHoldsRam, kStaDspHoldsRam);
  delay_us(5);
  EXPECT_EQ(bench.Status(1) & kStaDspHoldsRam, 0);
  EXPECT_FALSE(dsp.HoldsRam());
  // Ownership now works the other way round: the DSP's read yields no value and its page change
  // fails.
  EXPECT_EQ(dsp.ReadWord(10), std::nullopt);
  EXPECT_FALSE(dsp.SelectPage(0));
  EXPECT_EQ(card.violations().back().kind, ViolationKind::kDspWithoutRam);
  // The host finds the page the DSP chose, and the DSP's word in it.
  EXPECT_EQ(bench.Read(1, kPageWords - 1), 2);
  // Finding 4444 and not 1111 proves the page is still 2, since 1111 went into page 3.
  EXPECT_EQ(bench.Read(1, 10), 4444);

  // Handing it back is not a new start.
  bench.Control(1, kCtlSlave | kCtlDspRun);
  EXPECT_EQ(log->starts, 1);
  EXPECT_EQ(log->returns, 1);
  EXPECT_TRUE(dsp.HoldsRam());
}

TEST(KelPcCard, OutputDacsChangeOnlyWhenLoaded) {
  CardBench bench("card 0\n");
  KelPcCard& card = bench.card(0);
  bench.WriteByte(0, reg::kOutDacLow + 0, 0xFF);
  bench.WriteByte(0, reg::kOutDacHigh + 0, 0x0F);
  bench.WriteByte(0, reg::kOutDacHigh + 3, 0xF8);  // only 4 high bits exist
  // 0x0F and 0xFF join to 4095. DAC 3 keeps only the 8 of 0xF8 and never had a low byte written,
  // hence 0x800.
  EXPECT_EQ(card.OutDacLoaded(0), 4095);
  EXPECT_EQ(card.OutDacLoaded(3), 0x800);
  EXPECT_EQ(card.OutDacOutput(0), 0);
  // A single write, whatever its value, moves the bytes waiting for DACs 0 and 3 to their outputs
  // together.
  bench.WriteByte(0, reg::kOutDacLoad, 0);
  EXPECT_EQ(card.OutDacOutput(0), 4095);
  EXPECT_EQ(card.OutDacOutput(3), 0x800);
}

TEST(KelPcCard, UndecodedAddressesAreLogged) {
  CardBench bench("card 0\n");
  bench.Write(0, 0x3418, 1);
  // A read that no register decodes returns all ones and is logged just like the write before it.
  EXPECT_EQ(bench.Read(0, 0x2000), 0xFFFF);
  ASSERT_EQ(bench.card(0).violations().size(), 2u);
  EXPECT_EQ(bench.card(0).violations()[0].kind, ViolationKind::kNoSuchRegister);
  EXPECT_EQ(bench.card(0).violations()[1].address, 0x2000);
}

// One fault per card, so that no fault can hide or imitate another.
TEST(KelPcCard, FaultsShowThroughThePorts) {
  CardBench bench("card 0 fault=data-bit:3:0\ncard 1 fault=address-line:1\n"
                  "card 2 fault=page-bit:0:1\ncard 3 fault=timing-bit:5:1\ncard 4 fault=status-busy\n");
  // Bit 3 stuck low takes 0x0008 out of 0xFFFF, leaving 0xFFF7.
  bench.Write(0, 5, 0xFFFF);
  EXPECT_EQ(bench.Read(0, 5), 0xFFF7);
  bench.Write(1, 2, 0x1111);  // line 1 low: word 2 is word 0
  EXPECT_EQ(bench.Read(1, 0), 0x1111);
  bench.Write(2, reg::kPageBit0, 0);
  // The host wrote 0, but page bit 0 is stuck high, so page 1 is the one in effect.
  EXPECT_EQ(bench.card(2).Page(), 1);
  bench.Write(3, reg::kTimingAddress, 9);
  bench.WriteByte(3, reg::kTimingData, 0x01);
  // Timing bit 5 stuck high adds 0x20 to the 0x01 written at address 9.
  EXPECT_EQ(bench.ReadByte(3, reg::kTimingData), 0x21);
  EXPECT_EQ(bench.Status(4) & kStaDspHoldsRam, kStaDspHoldsRam);
  bench.Write(4, 7, 77);  // the RAM itself is the host's
  EXPECT_EQ(bench.Read(4, 7), 77);
}

}  // namespace
}  // namespace pc::kelpc
