/*
 * Ends interrupts and masks lines through the 8259's ports; a LineHold nested in another leaves
 * the line masked, because it found it so.
 */
#include "drivers/pic/pic_access.h"

#include "platform/io.h"

namespace pic {

void EndOfInterrupt() { pc::outportb(kCommandPort, kNonSpecificEoi); }

void MaskLine(unsigned irq) { pc::outportb(kMaskPort, pc::inportb(kMaskPort) | LineBit(irq)); }

LineHold::LineHold(unsigned irq) : bit_(LineBit(irq)) {
  const std::uint8_t mask = pc::inportb(kMaskPort);
  was_masked_ = (mask & bit_) != 0;
  if (!was_masked_) pc::outportb(kMaskPort, mask | bit_);
}

LineHold::~LineHold() {
  // The mask is read afresh, so bits that others changed during the hold survive.
  if (!was_masked_)
    pc::outportb(kMaskPort, pc::inportb(kMaskPort) & static_cast<std::uint8_t>(~bit_));
}

}  // namespace pic
