// The drivers' access to the master 8259 interrupt controller of the PC: its two ports,
// the non-specific end of interrupt, the vector of an IRQ line, and holding one line off
// at the mask register. The serial driver and the analog-input board driver use it for
// the lines of their handlers.
#pragma once

#include <cstdint>

namespace pic {

constexpr std::uint16_t kCommandPort = 0x20;    // OCW2, OCW3
constexpr std::uint16_t kMaskPort = 0x21;       // OCW1: the interrupt mask register
constexpr std::uint8_t kNonSpecificEoi = 0x20;  // OCW2: ends the highest level in service
constexpr int kVectorBase = 8;                  // IRQ n is interrupt 8 + n

constexpr std::uint8_t LineBit(unsigned irq) { return static_cast<std::uint8_t>(1u << irq); }
constexpr int Vector(unsigned irq) { return kVectorBase + static_cast<int>(irq); }

// Sends the non-specific end of interrupt.
void EndOfInterrupt();
// Sets the line's bit in the mask register (read, then write); the other bits stay.
void MaskLine(unsigned irq);

// Masks one IRQ line for its lifetime and puts its bit back as it was; the other bits
// of the mask stay as they are. A request that comes meanwhile waits in the 8259 and is
// served when the line is unmasked again.
class LineHold {
 public:
  explicit LineHold(unsigned irq);
  ~LineHold();
  LineHold(const LineHold&) = delete;
  LineHold& operator=(const LineHold&) = delete;

 private:
  std::uint8_t bit_;
  bool was_masked_;
};

}  // namespace pic
