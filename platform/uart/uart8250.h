// An 8250/16450 UART on the ISA bus, in the datasheet's terms: eight registers from its
// base port, the divisor latch behind DLAB, an interrupt output that the PC gates with
// OUT2 onto one line of the 8259. The line side is a SerialLine held by composition.
//
// Timing: a character takes LineSettings::CharacterTime() on the line, from the divisor
// and the line control. The transmitter is double-buffered (THR, then the shift
// register); the receiver has one holding register, so a character that arrives before
// the previous one was read overruns it. Received characters keep the line's pace even
// when the machine looks late (up to kReceiveCatchUp), as a far end that sends without
// gaps does; on the real clock a character that the machine comes to late, with the one
// before still unread, waits for that one to be read instead of overrunning it: the
// host's scheduling made it late, not the program. A line status read costs kLineStatusReadCost of
// machine time in all, as on the ISA bus, so that polling loops that count reads last
// as long as a character.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/port_bus.h"
#include "platform/scheduler.h"
#include "platform/uart/serial_line.h"

namespace pc {

class Machine;

class Uart8250 final : public PortDevice, private LineSink {
 public:
  // Register offsets from the base port.
  static constexpr std::uint16_t kRbr = 0;  // receiver buffer (read, DLAB 0)
  static constexpr std::uint16_t kThr = 0;  // transmitter holding (write, DLAB 0)
  static constexpr std::uint16_t kDll = 0;  // divisor latch low (DLAB 1)
  static constexpr std::uint16_t kIer = 1;  // interrupt enable (DLAB 0)
  static constexpr std::uint16_t kDlm = 1;  // divisor latch high (DLAB 1)
  static constexpr std::uint16_t kIir = 2;  // interrupt identification (read)
  static constexpr std::uint16_t kFcr = 2;  // FIFO control (write; no FIFO on a 16450)
  static constexpr std::uint16_t kLcr = 3;  // line control
  static constexpr std::uint16_t kMcr = 4;  // modem control
  static constexpr std::uint16_t kLsr = 5;  // line status
  static constexpr std::uint16_t kMsr = 6;  // modem status
  static constexpr std::uint16_t kScr = 7;  // scratch
  static constexpr std::uint16_t kPortCount = 8;

  // IER
  static constexpr std::uint8_t kIerReceivedData = 0x01;
  static constexpr std::uint8_t kIerTransmitterEmpty = 0x02;
  static constexpr std::uint8_t kIerLineStatus = 0x04;
  static constexpr std::uint8_t kIerModemStatus = 0x08;
  // IIR, highest priority first
  static constexpr std::uint8_t kIirLineStatus = 0x06;
  static constexpr std::uint8_t kIirReceivedData = 0x04;
  static constexpr std::uint8_t kIirTransmitterEmpty = 0x02;
  static constexpr std::uint8_t kIirModemStatus = 0x00;
  static constexpr std::uint8_t kIirNoInterrupt = 0x01;
  // LCR
  static constexpr std::uint8_t kLcrWordLength = 0x03;
  static constexpr std::uint8_t kLcrTwoStopBits = 0x04;
  static constexpr std::uint8_t kLcrParityEnable = 0x08;
  static constexpr std::uint8_t kLcrEvenParity = 0x10;
  static constexpr std::uint8_t kLcrStickParity = 0x20;
  static constexpr std::uint8_t kLcrBreak = 0x40;
  static constexpr std::uint8_t kLcrDlab = 0x80;
  // MCR
  static constexpr std::uint8_t kMcrDtr = 0x01;
  static constexpr std::uint8_t kMcrRts = 0x02;
  static constexpr std::uint8_t kMcrOut1 = 0x04;
  static constexpr std::uint8_t kMcrOut2 = 0x08;  // gates the interrupt output onto the bus
  static constexpr std::uint8_t kMcrLoop = 0x10;
  // LSR
  static constexpr std::uint8_t kLsrDataReady = 0x01;
  static constexpr std::uint8_t kLsrOverrun = 0x02;
  static constexpr std::uint8_t kLsrParityError = 0x04;
  static constexpr std::uint8_t kLsrFramingError = 0x08;
  static constexpr std::uint8_t kLsrBreak = 0x10;
  static constexpr std::uint8_t kLsrThrEmpty = 0x20;
  static constexpr std::uint8_t kLsrTransmitterEmpty = 0x40;  // THR and shift register
  static constexpr std::uint8_t kLsrErrors = kLsrOverrun | kLsrParityError | kLsrFramingError | kLsrBreak;
  // MSR
  static constexpr std::uint8_t kMsrDeltaCts = 0x01;
  static constexpr std::uint8_t kMsrDeltaDsr = 0x02;
  static constexpr std::uint8_t kMsrTrailingRi = 0x04;
  static constexpr std::uint8_t kMsrDeltaDcd = 0x08;
  static constexpr std::uint8_t kMsrCts = 0x10;
  static constexpr std::uint8_t kMsrDsr = 0x20;
  static constexpr std::uint8_t kMsrRi = 0x40;
  static constexpr std::uint8_t kMsrDcd = 0x80;

  // What one line status read costs, the port access included.
  static constexpr Nanos kLineStatusReadCost = 3 * kMicro;
  // How late the machine may come to a received character and still see the ones after
  // it on the line's own time (see ReceiveTick).
  static constexpr Nanos kReceiveCatchUp = 10 * kMilli;

  // Claims ports base .. base + 7 on the machine's bus (see claimed()) and drives IRQ
  // `irq` of its 8259. Starts as the BIOS leaves a port: 9600 baud, 8N1, everything else
  // off. Configures the line with that format at once.
  Uart8250(Machine& machine, std::uint16_t base, int irq, std::unique_ptr<SerialLine> line);
  ~Uart8250() override;
  Uart8250(const Uart8250&) = delete;
  Uart8250& operator=(const Uart8250&) = delete;

  // False when the port range was already taken; the UART is then not on the bus.
  bool claimed() const { return claim_.ok(); }
  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  SerialLine& line() { return *line_; }

  // The register contents, for diagnostics and tests (reading them changes nothing).
  std::uint16_t divisor() const { return divisor_; }
  std::uint8_t ier() const { return ier_; }
  std::uint8_t lcr() const { return lcr_; }
  std::uint8_t mcr() const { return mcr_; }
  std::uint8_t lsr() const { return lsr_; }
  bool interrupt_line() const { return irq_high_; }
  // The format the divisor and line control select now.
  LineSettings settings() const;

  std::uint8_t Read8(std::uint16_t port) override;
  void Write8(std::uint16_t port, std::uint8_t value) override;

 private:
  void InputArrived() override;
  void ModemStatusChanged() override;

  std::uint8_t IdentifyInterrupt() const;
  void UpdateInterruptLine();
  void UpdateLineFormat();
  void UpdateModemOutputs();
  void RefreshModemStatus();
  std::uint8_t DataMask() const;

  void StartCharacter();
  void FinishCharacter();
  void ReceiveCharacter(const LineByte& byte);
  void ScheduleReceive(Nanos when);
  void ReceiveTick();

  Machine& machine_;
  std::uint16_t base_;
  int irq_;
  std::unique_ptr<SerialLine> line_;
  PortClaim claim_;

  std::uint8_t rbr_ = 0;
  std::uint8_t thr_ = 0;
  std::uint8_t tsr_ = 0;
  std::uint8_t ier_ = 0;
  std::uint8_t lcr_ = 0x03;
  std::uint8_t mcr_ = 0;
  std::uint8_t lsr_ = kLsrThrEmpty | kLsrTransmitterEmpty;
  std::uint8_t msr_ = 0;
  std::uint8_t scr_ = 0;
  std::uint16_t divisor_ = 12;
  bool thre_pending_ = false;  // the transmitter-empty interrupt, until IIR read or THR write
  bool irq_high_ = false;      // what this UART drives onto its IRQ line

  LineSettings line_format_;   // the format the line was last configured with
  bool line_break_ = false;    // what the line was last told of the break
  ModemControl line_modem_;    // what the line was last told of DTR and RTS

  Scheduler::EventId tx_event_ = Scheduler::kNoEvent;
  Scheduler::EventId rx_event_ = Scheduler::kNoEvent;
  Nanos rx_last_end_ = 0;  // when the last received character ended
  Nanos rx_due_ = 0;       // when the scheduled receive event falls due
  bool rx_waits_for_read_ = false;  // the next character waits for RBR to be read
};

}  // namespace pc
