// The drivers' access to the 8259, against the machine's 8259 through the port bus.
#include "drivers/pic/pic_access.h"

#include <gtest/gtest.h>

#include "platform/io.h"
#include "platform/machine.h"

namespace {

TEST(PicAccess, LineHoldPutsTheLinesBitBackAsItWasAndLeavesTheOthers) {
  struct Case { std::uint8_t mask; unsigned irq; };
  // Only the first case starts with its line open. In the others the line's bit is already set,
  // and the hold must not clear it when it ends.
  for (Case c : {Case{0x00, 4}, Case{0x10, 4}, Case{0xB8, 3}, Case{0xFF, 7}}) {
    pc::MachineScope scope;
    pc::outportb(pic::kMaskPort, c.mask);
    {
      pic::LineHold hold(c.irq);
      EXPECT_EQ(scope.machine().pic().imr(), c.mask | pic::LineBit(c.irq)) << int{c.mask};
      // Changing another line's bit during the hold shows that the destructor does not simply
      // write back the mask it first read.
      pc::outportb(pic::kMaskPort, scope.machine().pic().imr() | 0x01);  // someone masks IRQ 0
    }
    EXPECT_EQ(scope.machine().pic().imr(), c.mask | 0x01) << int{c.mask};
  }
}

TEST(PicAccess, AHeldRequestIsServedWhenTheHoldEnds) {
  pc::MachineScope scope;
  int served = 0;
  pc::setvect(pic::Vector(5), {[](void* n) {
                                 ++*static_cast<int*>(n);
                                 pic::EndOfInterrupt();
                               },
                               &served});
  // Opens all lines, so only the hold keeps IRQ 5 back.
  pc::outportb(pic::kMaskPort, 0x00);
  {
    pic::LineHold hold(5);
    scope.machine().pic().Raise(5);
    (void)pc::inportb(pic::kMaskPort);  // a service point: the line is held off
    EXPECT_EQ(served, 0);
  }
  (void)pc::inportb(pic::kMaskPort);
  EXPECT_EQ(served, 1);
  // An empty in-service register shows that the handler's end of interrupt took effect.
  EXPECT_EQ(scope.machine().pic().isr(), 0);
  pic::MaskLine(5);
  EXPECT_EQ(scope.machine().pic().imr(), 0x20);
}

}  // namespace
