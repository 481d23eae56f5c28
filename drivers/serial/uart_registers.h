// The UART's registers as the serial driver and its interrupt handler use them: offsets
// from the port's base address and the bits of IIR, LSR, LCR, MCR and IER.
#pragma once

#include <cstdint>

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

}  // namespace comm
