#include "platform/pic8259.h"

namespace pc {

namespace {
std::uint8_t Bit(int line) { return static_cast<std::uint8_t>(1u << line); }
}  // namespace

void Pic8259::Raise(int line) {
  if (line < 0 || line > 7) return;
  if (!(lines_ & Bit(line))) irr_ |= Bit(line);  // edge triggered
  lines_ |= Bit(line);
}

void Pic8259::Lower(int line) {
  if (line < 0 || line > 7) return;
  lines_ &= static_cast<std::uint8_t>(~Bit(line));
  irr_ &= static_cast<std::uint8_t>(~Bit(line));
}

int Pic8259::Pending() const {
  const std::uint8_t requests = irr_ & static_cast<std::uint8_t>(~imr_);
  for (int line = 0; line < 8; ++line) {
    if (isr_ & Bit(line)) return -1;  // a line of this or higher priority is in service
    if (requests & Bit(line)) return line;
  }
  return -1;
}

void Pic8259::Acknowledge(int line) {
  irr_ &= static_cast<std::uint8_t>(~Bit(line));
  isr_ |= Bit(line);
}

void Pic8259::EndOfInterrupt() {
  for (int line = 0; line < 8; ++line) {
    if (isr_ & Bit(line)) {
      isr_ &= static_cast<std::uint8_t>(~Bit(line));
      return;
    }
  }
}

std::uint8_t Pic8259::Read8(std::uint16_t port) {
  if (port == kDataPort) return imr_;
  return read_isr_ ? isr_ : irr_;
}

void Pic8259::Write8(std::uint16_t port, std::uint8_t value) {
  if (port == kCommandPort) {
    if (value & kIcw1) {  // start of initialisation
      init_step_ = 2;
      single_ = value & kIcw1Single;
      expect_icw4_ = value & kIcw1NeedsIcw4;
      imr_ = 0;
      isr_ = 0;
      irr_ = 0;
      read_isr_ = false;
      return;
    }
    if (value & kOcw3) {
      if (value & kOcw3ReadRegister) read_isr_ = value & kOcw3ReadIsr;
      return;
    }
    // OCW2: the non-specific and the specific EOI; rotations are not modelled.
    if ((value & kOcw2Command) == kNonSpecificEoi) {
      EndOfInterrupt();
    } else if ((value & kOcw2Command) == kOcw2SpecificEoi) {
      isr_ &= static_cast<std::uint8_t>(~Bit(value & kOcw2Level));
    }
    return;
  }
  // Data port: ICW2/ICW3/ICW4 during initialisation, else OCW1 (the mask).
  switch (init_step_) {
    case 2:  // ICW2: vector base; IRQ n stays interrupt 8 + n here
      init_step_ = !single_ ? 3 : (expect_icw4_ ? 4 : 0);
      return;
    case 3:  // ICW3: cascade wiring
      init_step_ = expect_icw4_ ? 4 : 0;
      return;
    case 4:  // ICW4: mode
      init_step_ = 0;
      return;
    default:
      imr_ = value;  // OCW1
  }
}

}  // namespace pc
