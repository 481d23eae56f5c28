// What the driver and its interrupt handler share besides the control block: the ring
// steps, the UART register offsets and bits they use, the 8259's ports, and holding
// off one port's interrupt.
#pragma once

#include <cstdint>

#include "drivers/serial/comm.h"

namespace comm {

// UART registers, offsets from the base port.
constexpr std::uint16_t kData = 0;        // RBR / THR; divisor low with DLAB
constexpr std::uint16_t kIntEnable = 1;   // IER; divisor high with DLAB
constexpr std::uint16_t kIntIdent = 2;    // IIR (read), FIFO control (write)
constexpr std::uint16_t kLineCtrl = 3;
constexpr std::uint16_t kModemCtrl = 4;
constexpr std::uint16_t kLineStatus = 5;

constexpr std::uint8_t kIirNothingPending = 0x01;
constexpr std::uint8_t kIirReceive = 0x04;     // received data (or its line status)
constexpr std::uint8_t kLsrDataReady = 0x01;
constexpr std::uint8_t kLsrThrEmpty = 0x20;
constexpr std::uint8_t kLcrDlab = 0x80;
constexpr std::uint8_t kLcrBreak = 0x40;
constexpr std::uint8_t kMcrRtsOut2 = 0x0A;     // RTS and the interrupt output; DTR stays off
constexpr std::uint8_t kIerReceive = 0x01;
constexpr std::uint8_t kIerReceiveTransmit = 0x03;

// The master 8259.
constexpr std::uint16_t kPicCommand = 0x20;
constexpr std::uint16_t kPicMask = 0x21;
constexpr std::uint8_t kEndOfInterrupt = 0x20;

inline std::uint16_t NextXmt(const CommCtlType& c, std::uint16_t pos) {
  return ++pos == c.XmtBuffEnd ? c.XmtBuffStart : pos;
}

inline std::uint16_t NextRec(const CommCtlType& c, std::uint16_t pos) {
  return ++pos == c.RecBuffEnd ? c.RecBuffStart : pos;
}

// Masks one IRQ line at the 8259 for its lifetime, and puts the bit back as it was.
class InterruptHold {
 public:
  explicit InterruptHold(unsigned irq);
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

 private:
  std::uint8_t bit_;
  bool was_masked_;
};

}  // namespace comm
