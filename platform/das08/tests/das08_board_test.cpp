/*
 * Checks the simulated board from its description entry up to its interrupts. Most board tests
 * build a MachineScope from a one-line description and then drive the board through port reads and
 * writes, as a DOS program would. Machine time moves on with port accesses, delay and direct clock
 * advances, so the expected counts depend on the order of these calls. Convert and
 * ConvertBackToBack hold the polling sequence that the tests share.
 */
#include "platform/das08/das08_board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/io.h"
#include "test_support/machine.h"

namespace pc {
namespace {

using testsupport::DescribeMachine;

constexpr std::uint16_t kBase = 0x320;

// One conversion through the ports, as a polling program does it.
int Convert() {
  // The write starts the conversion, whatever its value. The result is read only after the busy
  // bit clears, since until then the ports belong to a conversion in progress.
  outportb(kBase + 1, 0);
  while (inportb(kBase + 2) & 0x80) {
  }
  const int high = inportb(kBase + 1);
  const int low = inportb(kBase);
  EXPECT_EQ(low & 0x0F, 0);
  // Joins the upper eight bits and the lower four, which sit in the top half of their byte: 0xFF
  // and 0xF0 give 4080 + 15 = 4095.
  return high * 16 + low / 16;
}

TEST(Das08Description, EntryOptionsAndSignals) {
  MachineDescription d = DescribeMachine(
      "das08 port=0x300 irq=5 pacer=50 ch0=high ch1=low ch2=const:1.25 "
      "ch3=sine:50:2:0.5 ch4=noise:0.1:7 ch5=ground\n");
  std::string error;
  std::optional<Das08Config> c = ParseDas08Entry(*d.First("das08"), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->port, 0x300);
  EXPECT_EQ(c->irq, 5);
  EXPECT_EQ(c->pacer_hz, 50);
  EXPECT_EQ(c->channels[0].Mean(0), 5.0);
  EXPECT_EQ(c->channels[1].Mean(0), -5.0);
  EXPECT_EQ(c->channels[2].Mean(0), 1.25);
  // 50 Hz * 0.005 s is 0.25 of a turn, where the sine is 1: 0.5 + 2 * 1 = 2.5.
  EXPECT_DOUBLE_EQ(c->channels[3].Mean(5 * kMilli), 2.5);  // a quarter period of 50 Hz
  // Mean leaves the noise out, so the level is the offset, which is 0 when not given.
  EXPECT_EQ(c->channels[4].Mean(0), 0.0);
  EXPECT_EQ(c->channels[7].Mean(0), 0.0);  // not given: ground

  std::optional<Das08Config> defaults = ParseDas08Entry(*DescribeMachine("das08").First("das08"), &error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->port, 0x320);
  EXPECT_EQ(defaults->irq, 7);
  EXPECT_EQ(defaults->pacer_hz, 0);
}

TEST(Das08Description, BadEntriesAreRefusedWithTheReason) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"das08 irq=8", "irq=8"},
      {"das08 irq=1", "irq=1"},
      {"das08 port=xyz", "port=xyz"},
      {"das08 pacer=-1", "pacer=-1"},
      {"das08 chan0=high", "unknown option \"chan0\""},
      {"das08 ch8=high", "unknown option \"ch8\""},
      {"das08 ch0=square", "unknown kind"},
      {"das08 ch0=const", "const:VOLTS"},
      {"das08 ch0=sine:50", "sine:HZ"},
      {"das08 ch0=noise:0.1:x", "not a seed"},
      {"das08 ch0=high:1", "takes no values"},
      {"das08 board", "unexpected \"board\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseDas08Entry(*DescribeMachine(c.text).First("das08"), &error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    // rfind from position 0 can match only at the start, so this checks the prefix of the message.
    EXPECT_EQ(error.rfind("line 1: das08: ", 0), 0u) << error;
  }
}

TEST(Das08Board, AbsentBoardReadsAllOnesAndNeverInterrupts) {
  MachineScope scope;
  EXPECT_EQ(FindDas08(scope.machine()), nullptr);
  for (std::uint16_t p = kBase; p < kBase + 16; ++p) EXPECT_EQ(inportb(p), 0xFF);
  outportb(kBase + 2, 0x08);
  TriggerAnalogScan(scope.machine());
  EXPECT_EQ(scope.machine().pic().irr(), 0);
}

TEST(Das08Board, ConversionIsBusyForItsTimeAndReadsTheChannel) {
  MachineScope scope(DescribeMachine("das08 ch0=high ch1=low ch2=ground ch3=const:1.25"));
  Machine& m = scope.machine();
  ASSERT_NE(FindDas08(m), nullptr);
  delay(1);
  outportb(kBase + 1, 0);
  // Taken after the write returns, so the cost of the write itself is not part of the measured
  // time.
  const Nanos start = m.clock().Now();
  int polls = 0;
  while (inportb(kBase + 2) & 0x80) ++polls;
  EXPECT_GE(m.clock().Now() - start, Das08Board::kConversionTime);
  // The read that finds the busy bit clear is not counted, hence the - 1.
  EXPECT_EQ(polls, Das08Board::kConversionTime / m.port_access_cost() - 1);
  // Code 4095 is 0xFFF: eight bits here, and the last four in the upper half of the next read.
  EXPECT_EQ(inportb(kBase + 1), 0xFF);
  EXPECT_EQ(inportb(kBase), 0xF0);

  const int expected[] = {4095, 0, 2048, 2560};  // 1.25 V: 2048 + 1.25 * 409.6
  for (int c = 0; c < 4; ++c) {
    outportb(kBase + 2, static_cast<std::uint8_t>(c));
    EXPECT_EQ(inportb(kBase + 2) & 0x07, c);
    // One millisecond is hundreds of settling time constants, so nothing of the previous channel
    // is left.
    delay(1);  // settled
    EXPECT_EQ(Convert(), expected[c]) << "channel " << c;
  }
}

// `n` conversions back to back, as the interrupt handler runs them, then the result of
// the last one.
int ConvertBackToBack(int n) {
  for (int k = 0; k < n; ++k) {
    outportb(kBase + 1, 0);
    while (inportb(kBase + 2) & 0x80) {
    }
  }
  return inportb(kBase + 1) * 16 + inportb(kBase) / 16;
}

TEST(Das08Board, EarlyConversionsAfterASwitchArePulledTowardThePreviousChannel) {
  MachineScope scope(DescribeMachine("das08 ch0=high ch1=low ch2=low"));
  std::vector<int> codes;
  // Each round settles on channel 0 again before it switches, so the rounds differ only in how
  // many conversions run after the switch. The last one starts later as n grows, and the pull has
  // faded further by then.
  for (int n = 1; n <= 4; ++n) {
    outportb(kBase + 2, 0);
    delay(1);
    outportb(kBase + 2, 1);  // from the rail at 4095 to the one at 0
    codes.push_back(ConvertBackToBack(n));
  }
  EXPECT_GT(codes[0], 2000);
  EXPECT_GT(codes[1], codes[2]);
  EXPECT_GT(codes[2], 0);
  EXPECT_EQ(codes[3], 0);
  // No pull between two channels at the same level, nor once the output has settled.
  outportb(kBase + 2, 2);
  EXPECT_EQ(Convert(), 0);
  outportb(kBase + 2, 0);
  delay(1);
  EXPECT_EQ(Convert(), 4095);
}

TEST(Das08Board, SignalsFollowMachineTimeAndNoiseRepeatsForItsSeed) {
  MachineScope scope(DescribeMachine("das08 ch0=sine:1:5"));
  Machine& m = scope.machine();
  // One period lasts a second, so the crest is at a quarter of it. The microseconds taken off
  // leave room for the port accesses before the sample. The sine is so flat there that a small
  // timing error does not change the code.
  scope.clock().Advance(kSecond / 4 - m.clock().Now() - 2 * kMicro);
  EXPECT_EQ(Convert(), 4095);  // the crest
  // Half a period on from the crest, less the time that the first Convert used up.
  scope.clock().Advance(kSecond / 2 - 8 * kMicro);
  EXPECT_EQ(Convert(), 0);  // the trough

  Das08Signal a = Das08Signal::Noise(0.5, 42), b = Das08Signal::Noise(0.5, 42);
  Das08Signal other = Das08Signal::Noise(0.5, 43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const double v = a.Sample(0);
    // Exact equality is right here: both generators run the same integer sequence from the same
    // seed.
    EXPECT_EQ(v, b.Sample(0));
    EXPECT_LE(std::abs(v), 0.5);
    differs |= v != other.Sample(0);
  }
  EXPECT_TRUE(differs);
  // Code 2047 lies just below 0 V, so a rounding error in either direction of the conversion would
  // show.
  EXPECT_EQ(Das08Signal::CodeOf(Das08Signal::Code(2047).Mean(0)), 2047);
  EXPECT_EQ(Das08Signal::CodeOf(7.0), 4095);
  EXPECT_EQ(Das08Signal::CodeOf(-7.0), 0);
}

TEST(Das08Board, CodesSignalGivesEachConversionTheNextCode) {
  MachineScope scope(testsupport::DescribeMachine("das08 ch3=codes:2047:2048:0"));
  outportb(kBase + 2, 3);
  delay(1);
  // The list has three codes, so the fourth conversion starts it again. The first result is the
  // first code, so selecting the channel must not use one up.
  const int want[] = {2047, 2048, 0, 2047, 2048};
  for (int code : want) EXPECT_EQ(Convert(), code);
  for (const char* bad : {"codes", "codes:4096", "codes:-1", "codes:1.5", "codes:7:x"}) {
    std::string error;
    EXPECT_FALSE(Das08Signal::Parse(bad, &error)) << bad;
    EXPECT_NE(error, "") << bad;
  }
}

TEST(Das08Board, RequestsRaiseTheLineOnlyWhileTheInterruptIsEnabled) {
  MachineScope scope(DescribeMachine("das08 irq=5"));
  Machine& m = scope.machine();
  Das08Board& board = *FindDas08(m);
  m.cpu().Disable();  // look at the 8259 without taking the interrupt
  EXPECT_FALSE(board.TriggerScan());
  EXPECT_EQ(m.pic().irr(), 0);
  outportb(kBase + 2, 0x08);
  EXPECT_TRUE(board.TriggerScan());
  EXPECT_EQ(m.pic().irr(), 1 << 5);
  EXPECT_FALSE(board.TriggerScan());  // merged with the pending one
  // Bit 3 is clear in 0x03; the low bits select channel 3 at the same time.
  outportb(kBase + 2, 0x03);          // disabling withdraws the request
  EXPECT_EQ(m.pic().irr(), 0);
  EXPECT_EQ(board.requests_raised(), 1u);
  // The request made while disabled and the merged one both count as lost.
  EXPECT_EQ(board.requests_lost(), 2u);
  m.cpu().Enable();
}

struct PacerLog {
  int scans = 0;
};

// Clearing bit 3 withdraws the pending request, and setting it again lets the next one raise the
// line; without this, later scans would merge with the first. The last write is the
// end-of-interrupt command to the 8259, which otherwise holds back further interrupts of this
// level.
void AcknowledgeScan(void* context) {
  ++static_cast<PacerLog*>(context)->scans;
  outportb(kBase + 2, 0x00);
  outportb(kBase + 2, 0x08);
  outportb(0x20, 0x20);
}

TEST(Das08Board, PacerRequestsScansAtItsRate) {
  MachineScope scope(DescribeMachine("das08 pacer=100"));
  PacerLog log;
  // IRQ 7, the default, arrives at vector 8 + 7. The handler is installed before the line is
  // unmasked at the 8259 and enabled on the board, so no request can find the vector unset.
  setvect(8 + 7, {&AcknowledgeScan, &log});
  outportb(0x21, static_cast<std::uint8_t>(inportb(0x21) & ~0x80));
  outportb(kBase + 2, 0x08);
  delay(1000);
  // 100 requests a second over 1000 ms. After SetPacer(0) the count must stand still.
  EXPECT_EQ(log.scans, 100);
  FindDas08(scope.machine())->SetPacer(0);
  delay(1000);
  EXPECT_EQ(log.scans, 100);
}

}  // namespace
}  // namespace pc
