/*
 * Checks the interrupt and time core of the simulated PC: the interrupt controller alone, then
 * delivery through a whole machine, then events, the clock and the text form of a machine
 * description. The controller tests move request lines with Raise and Lower, program the chip
 * through ports 0x20 and 0x21, and read the winner from Pending, which is -1 when nothing may be
 * delivered. In the machine tests a MachineScope supplies the machine that the port functions,
 * setvect and delay act on. Interrupts and due events run there at service points, such as a port
 * access, and not at the moment they are raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/io.h"
#include "platform/machine.h"

namespace pc {
namespace {

// The lower number wins whatever the order of raising. Bit n of the mask at port 0x21 holds back
// IRQ n, so 0x08 hides 3 and lets 4 through.
TEST(Pic8259, HighestPriorityUnmaskedRequestWins) {
  Pic8259 pic;
  pic.Write8(0x21, 0x00);
  pic.Raise(4);
  pic.Raise(3);
  EXPECT_EQ(pic.Pending(), 3);
  pic.Write8(0x21, 0x08);  // mask IRQ 3
  EXPECT_EQ(pic.Pending(), 4);
}

TEST(Pic8259, InServiceBlocksSameAndLowerUntilEndOfInterrupt) {
  Pic8259 pic;
  pic.Write8(0x21, 0x00);
  pic.Raise(4);
  pic.Acknowledge(4);
  // A request is made by a rising edge, so the line has to fall before the second Raise can count.
  pic.Lower(4);
  pic.Raise(4);
  pic.Raise(7);
  EXPECT_EQ(pic.Pending(), -1);
  pic.Raise(3);
  EXPECT_EQ(pic.Pending(), 3);  // higher priority nests
  pic.Write8(0x20, 0x20);
  // IRQ 3 was pending but never acknowledged, so the end-of-interrupt ends level 4 and leaves the
  // request of 3 standing.
  EXPECT_EQ(pic.isr(), 0);
  EXPECT_EQ(pic.Pending(), 3);
}

TEST(Pic8259, NonSpecificEoiEndsTheInnerLevelOfNestedInterrupts) {
  Pic8259 pic;
  pic.Write8(0x21, 0x00);
  pic.Raise(4);
  ASSERT_EQ(pic.Pending(), 4);
  pic.Acknowledge(4);
  pic.Raise(3);
  ASSERT_EQ(pic.Pending(), 3);  // nests inside 4
  pic.Acknowledge(3);
  pic.Raise(5);
  // Bits 3 and 4 together, 0x08 + 0x10: the outer level stays in service while the inner one runs.
  EXPECT_EQ(pic.isr(), 0x18);
  EXPECT_EQ(pic.Pending(), -1);
  pic.Write8(0x20, Pic8259::kNonSpecificEoi);  // ends 3, the highest in service
  EXPECT_EQ(pic.isr(), 0x10);
  EXPECT_EQ(pic.Pending(), -1);  // 5 still waits behind 4
  // Only bit 5 is left, as acknowledging took 3 and 4 out of irr although their lines never fell.
  EXPECT_EQ(pic.irr(), 0x20);
  pic.Write8(0x20, Pic8259::kNonSpecificEoi);  // ends 4
  EXPECT_EQ(pic.isr(), 0x00);
  EXPECT_EQ(pic.Pending(), 5);
}

TEST(Pic8259, RequestDroppedWhenLineFallsBeforeAcknowledge) {
  Pic8259 pic;
  pic.Write8(0x21, 0x00);
  pic.Raise(4);
  pic.Lower(4);
  EXPECT_EQ(pic.Pending(), -1);
  pic.Raise(4);
  pic.Raise(4);  // still high: no second edge
  pic.Acknowledge(4);
  pic.Write8(0x20, 0x20);
  // The line is still high here. A level-triggered controller would ask again; this one needs a
  // new edge.
  EXPECT_EQ(pic.Pending(), -1);
}

TEST(Pic8259, MaskAndRegistersReadBack) {
  Pic8259 pic;
  pic.Write8(0x21, 0xA5);
  EXPECT_EQ(pic.Read8(0x21), 0xA5);
  pic.Write8(0x21, 0x00);
  pic.Raise(2);
  EXPECT_EQ(pic.Read8(0x20), 0x04);  // irr after OCW3 0x0A (the default)
  pic.Acknowledge(2);
  // Switches reads of port 0x20 from irr to isr. Both reads give 0x04, but the acknowledge has
  // moved bit 2 from one register to the other in between.
  pic.Write8(0x20, 0x0B);
  EXPECT_EQ(pic.Read8(0x20), 0x04);  // isr
}

// Shared by a test and Handler, which gets it as the context pointer of its vector. line is the
// IRQ to serve, and depth counts the calls now running, so a value above 1 means the handler was
// re-entered.
struct HandlerLog {
  Machine* m = nullptr;
  std::vector<int> calls;
  int line = 0;
  bool nested_seen = false;
  int depth = 0;
};

void Handler(void* ctx) {
  auto* log = static_cast<HandlerLog*>(ctx);
  ++log->depth;
  if (log->depth > 1) log->nested_seen = true;
  log->calls.push_back(log->line);
  log->m->pic().Lower(log->line);
  // Port accesses inside a handler are service points too, but must not re-enter it.
  log->m->pic().Raise(log->line);
  (void)inportb(0x21);
  // Withdraws the request made above while the level is still in service. Left standing, it would
  // become deliverable with the end-of-interrupt below and cause a second call.
  log->m->pic().Lower(log->line);
  outportb(0x20, 0x20);
  --log->depth;
}

TEST(MachineInterrupts, DeliveredAtPortAccessNotNestedAndVectorRestored) {
  MachineScope scope;
  Machine& m = scope.machine();
  HandlerLog log{&m, {}, 3};
  const InterruptVector old = getvect(8 + 3);
  setvect(8 + 3, {&Handler, &log});
  // Clears bit 3 alone, which unmasks IRQ 3 and leaves the other lines as the machine set them.
  outportb(0x21, static_cast<std::uint8_t>(inportb(0x21) & ~0x08));
  m.pic().Raise(3);
  EXPECT_TRUE(log.calls.empty());  // nothing happens between service points
  (void)inportb(0x300);
  EXPECT_EQ(log.calls.size(), 1u);
  EXPECT_FALSE(log.nested_seen);
  EXPECT_EQ(m.pic().isr(), 0);

  disable();
  m.pic().Raise(3);
  (void)inportb(0x300);
  EXPECT_EQ(log.calls.size(), 1u);  // CPU flag clear
  enable();
  // No port access came in between: enable() is itself a service point and delivers the request
  // that was held back.
  EXPECT_EQ(log.calls.size(), 2u);

  // The vector points at the local log, so the old one has to be back before log is destroyed.
  setvect(8 + 3, old);
  EXPECT_EQ(getvect(8 + 3), old);
}

// Events are entered out of order and must run by due time, so delay(5) yields 1, then 3, and the
// cancelled one never runs. The clock moves by exactly 5 ms in spite of the events run on the way.
TEST(MachineTime, DelayRunsEventsInOrderAndVirtualTimeIsExact) {
  MachineScope scope;
  Machine& m = scope.machine();
  std::vector<int> order;
  m.scheduler().At(3 * kMilli, [&] { order.push_back(3); });
  m.scheduler().At(1 * kMilli, [&] { order.push_back(1); });
  auto cancelled = m.scheduler().At(2 * kMilli, [&] { order.push_back(2); });
  m.scheduler().Cancel(cancelled);
  const Nanos t0 = m.clock().Now();
  delay(5);
  EXPECT_EQ(m.clock().Now() - t0, 5 * kMilli);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  // A port access costs a fixed amount of time.
  const Nanos t1 = m.clock().Now();
  for (int i = 0; i < 10; ++i) (void)inportb(0x300);
  EXPECT_EQ(m.clock().Now() - t1, 10 * m.port_access_cost());
}

// With eager events the clock jumps to the next due time: a single port read runs an event set for
// one second, and the clock has then reached that second.
TEST(MachineTime, EagerEventsFireAtTheNextServicePoint) {
  MachineScope scope;
  Machine& m = scope.machine();
  m.SetEagerEvents(true);
  bool fired = false;
  m.scheduler().At(kSecond, [&] { fired = true; });
  (void)inportb(0x300);
  EXPECT_TRUE(fired);
  EXPECT_GE(m.clock().Now(), kSecond);
}

// Starts half a second before midnight on 28 February of a leap year, so half a second more gives
// the 29th and another 86,400 seconds give 1 March.
TEST(VirtualClock, WallTimeFollowsTheCountAcrossMidnightAndLeapDay) {
  VirtualClock c({2024, 2, 28, 23, 59, 59, 500'000'000});
  c.Advance(kSecond / 2);
  LocalTime t = c.WallTime();
  EXPECT_EQ(t.day, 29);
  EXPECT_EQ(t.month, 2);
  EXPECT_EQ(t.hour, 0);
  c.Advance(86400 * kSecond);
  t = c.WallTime();
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 1);
  c.SetWallTime({2047, 12, 31, 23, 59, 59, 0});
  c.Advance(kSecond);
  t = c.WallTime();
  EXPECT_EQ(t.year, 2048);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
}

TEST(MachineDescription, ParsesEntriesOptionsAndComments) {
  std::string error;
  auto d = MachineDescription::Parse("# a machine\nCARD 0 Probe=lab flow=0.25\n\ncom1 pty # line\n",
                                     &error);
  EXPECT_TRUE(error.empty());
  ASSERT_EQ(d.entries().size(), 2u);
  const DescriptionEntry* card = d.First("card");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->args, std::vector<std::string>{"0"});
  EXPECT_EQ(card->Option("probe"), "lab");
  EXPECT_EQ(card->NumberOption("flow", 0).value(), 0.25);
  EXPECT_EQ(card->NumberOption("depth", 7).value(), 7);
  EXPECT_FALSE(card->NumberOption("probe", 0).has_value());
  EXPECT_EQ(d.All("COM1").size(), 1u);
  EXPECT_EQ(d.First("com1")->line, 4);
  MachineDescription::Parse("card =x\n", &error);
  EXPECT_EQ(error, "line 1: option without a name");
}

}  // namespace
}  // namespace pc
