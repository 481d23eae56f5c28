// The master 8259A programmable interrupt controller at ports 0x20-0x21, in the
// datasheet's terms: irr (requests), imr (mask), isr (in service). IRQ 0 has the highest
// priority. Requests follow the device's line: a request that goes away before it is
// acknowledged is dropped.
#pragma once

#include <cstdint>

#include "platform/port_bus.h"

namespace pc {

class Pic8259 final : public PortDevice {
 public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kDataPort = 0x21;
  static constexpr std::uint8_t kNonSpecificEoi = 0x20;
  static constexpr int kVectorBase = 8;  // IRQ n is interrupt 8 + n

  // Command port: ICW1 has bit 4 set; else OCW3 has bit 3 set; else it is OCW2.
  static constexpr std::uint8_t kIcw1 = 0x10;
  static constexpr std::uint8_t kIcw1Single = 0x02;        // SNGL: no slave, no ICW3
  static constexpr std::uint8_t kIcw1NeedsIcw4 = 0x01;     // IC4
  static constexpr std::uint8_t kOcw3 = 0x08;
  static constexpr std::uint8_t kOcw3ReadRegister = 0x02;  // RR: bit 0 selects
  static constexpr std::uint8_t kOcw3ReadIsr = 0x01;       // RIS: isr (1) or irr (0)
  static constexpr std::uint8_t kOcw2Command = 0xE0;       // R, SL, EOI
  static constexpr std::uint8_t kOcw2SpecificEoi = 0x60;   // SL + EOI, level in bits 0-2
  static constexpr std::uint8_t kOcw2Level = 0x07;

  // Device side.
  void Raise(int line);
  void Lower(int line);

  // CPU side: the line to acknowledge now, or -1. A request is taken when it is
  // unmasked and of higher priority than every line in service.
  int Pending() const;
  // Acknowledges `line` (INTA): moves it from irr to isr.
  void Acknowledge(int line);

  std::uint8_t irr() const { return irr_; }
  std::uint8_t imr() const { return imr_; }
  std::uint8_t isr() const { return isr_; }

  std::uint8_t Read8(std::uint16_t port) override;
  void Write8(std::uint16_t port, std::uint8_t value) override;

 private:
  void EndOfInterrupt();

  std::uint8_t irr_ = 0;
  std::uint8_t imr_ = 0xB8;  // as the BIOS leaves it: timer, keyboard, cascade, floppy open
  std::uint8_t isr_ = 0;
  std::uint8_t lines_ = 0;  // current level of each request line
  bool read_isr_ = false;   // OCW3 register select
  int init_step_ = 0;       // 2, 3, 4: ICW2, ICW3, ICW4 expected next
  bool single_ = false;     // ICW1: no ICW3
  bool expect_icw4_ = false;
};

}  // namespace pc
