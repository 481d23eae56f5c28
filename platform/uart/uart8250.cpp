#include "platform/uart/uart8250.h"

#include <algorithm>

#include "platform/machine.h"

namespace pc {

Uart8250::Uart8250(Machine& machine, std::uint16_t base, int irq, std::unique_ptr<SerialLine> line)
    : machine_(machine), base_(base), irq_(irq), line_(std::move(line)) {
  claim_ = machine_.bus().Claim(base_, kPortCount, *this);
  line_->set_sink(this);
  line_format_ = settings();
  line_->Configure(line_format_);
  line_->SetModemControl(line_modem_);
  RefreshModemStatus();
  msr_ &= 0xF0;  // no changes at power-on
  if (line_->poll_interval() > 0) ScheduleReceive(machine_.Now() + line_->poll_interval());
}

Uart8250::~Uart8250() {
  machine_.scheduler().Cancel(tx_event_);
  machine_.scheduler().Cancel(rx_event_);
  if (irq_high_) machine_.pic().Lower(irq_);
  line_->set_sink(nullptr);
}

LineSettings Uart8250::settings() const {
  LineSettings s;
  s.divisor = divisor_;
  s.data_bits = (lcr_ & kLcrWordLength) + 5;
  s.stop_bits = (lcr_ & kLcrTwoStopBits) ? 2 : 1;
  if (!(lcr_ & kLcrParityEnable)) {
    s.parity = Parity::kNone;
  } else if (lcr_ & kLcrStickParity) {
    // Stick parity sends the inverse of the even-parity select: 1 (mark) or 0 (space).
    s.parity = (lcr_ & kLcrEvenParity) ? Parity::kSpace : Parity::kMark;
  } else {
    s.parity = (lcr_ & kLcrEvenParity) ? Parity::kEven : Parity::kOdd;
  }
  return s;
}

std::uint8_t Uart8250::DataMask() const {
  return static_cast<std::uint8_t>((1u << ((lcr_ & kLcrWordLength) + 5)) - 1);
}

std::uint8_t Uart8250::Read8(std::uint16_t port) {
  switch (port - base_) {
    case kRbr: {
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ & 0xFF);
      const std::uint8_t v = rbr_;
      lsr_ &= static_cast<std::uint8_t>(~kLsrDataReady);
      UpdateInterruptLine();
      if (rx_waits_for_read_) {  // the next character may land now, on its own time
        rx_waits_for_read_ = false;
        if (rx_event_ == Scheduler::kNoEvent)
          rx_event_ = machine_.scheduler().At(machine_.Now(), [this] { ReceiveTick(); });
      }
      return v;
    }
    case kIer:
      if (lcr_ & kLcrDlab) return static_cast<std::uint8_t>(divisor_ >> 8);
      return ier_;
    case kIir: {
      const std::uint8_t v = IdentifyInterrupt();
      if (v == kIirTransmitterEmpty) {  // reading it as the source clears it
        thre_pending_ = false;
        UpdateInterruptLine();
      }
      return v;
    }
    case kLcr:
      return lcr_;
    case kMcr:
      return mcr_;
    case kLsr: {
      const Nanos extra = kLineStatusReadCost - machine_.port_access_cost();
      if (extra > 0) machine_.Spend(extra);  // events falling due meanwhile show in the value
      const std::uint8_t v = lsr_;
      lsr_ &= static_cast<std::uint8_t>(~kLsrErrors);
      UpdateInterruptLine();
      return v;
    }
    case kMsr: {
      RefreshModemStatus();
      const std::uint8_t v = msr_;
      msr_ &= 0xF0;
      UpdateInterruptLine();
      return v;
    }
    case kScr:
      return scr_;
    default:
      return 0xFF;
  }
}

void Uart8250::Write8(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case kThr:
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
        return;
      }
      thr_ = value;
      lsr_ &= static_cast<std::uint8_t>(~(kLsrThrEmpty | kLsrTransmitterEmpty));
      thre_pending_ = false;
      if (tx_event_ == Scheduler::kNoEvent) StartCharacter();
      UpdateInterruptLine();
      return;
    case kIer: {
      if (lcr_ & kLcrDlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
        return;
      }
      const std::uint8_t old = ier_;
      ier_ = value & 0x0F;
      // Enabling the transmitter interrupt with THR empty interrupts at once.
      if (!(old & kIerTransmitterEmpty) && (ier_ & kIerTransmitterEmpty) && (lsr_ & kLsrThrEmpty))
        thre_pending_ = true;
      UpdateInterruptLine();
      return;
    }
    case kFcr:
      return;  // a 16450 has no FIFO
    case kLcr:
      lcr_ = value;
      UpdateModemOutputs();
      UpdateLineFormat();
      return;
    case kMcr:
      mcr_ = value & 0x1F;
      UpdateModemOutputs();
      RefreshModemStatus();
      UpdateInterruptLine();
      return;
    case kScr:
      scr_ = value;
      return;
    default:
      return;  // LSR and MSR are read-only here
  }
}

std::uint8_t Uart8250::IdentifyInterrupt() const {
  if ((ier_ & kIerLineStatus) && (lsr_ & kLsrErrors)) return kIirLineStatus;
  if ((ier_ & kIerReceivedData) && (lsr_ & kLsrDataReady)) return kIirReceivedData;
  if ((ier_ & kIerTransmitterEmpty) && thre_pending_) return kIirTransmitterEmpty;
  if ((ier_ & kIerModemStatus) && (msr_ & 0x0F)) return kIirModemStatus;
  return kIirNoInterrupt;
}

void Uart8250::UpdateInterruptLine() {
  // In loopback the OUT2 pin is held inactive, which on a PC gates the interrupt off.
  const bool level = !(IdentifyInterrupt() & kIirNoInterrupt) && (mcr_ & kMcrOut2) &&
                     !(mcr_ & kMcrLoop);
  if (level == irq_high_) return;
  irq_high_ = level;
  if (level) {
    machine_.pic().Raise(irq_);
  } else {
    machine_.pic().Lower(irq_);
  }
}

void Uart8250::UpdateLineFormat() {
  // Held back while the divisor is being written or a break is on: the driver's break
  // writes a bare 0x40, whose format bits mean nothing to the line.
  if (lcr_ & (kLcrDlab | kLcrBreak)) return;
  const LineSettings s = settings();
  if (s == line_format_) return;
  line_format_ = s;
  line_->Configure(s);
}

void Uart8250::UpdateModemOutputs() {
  const bool loop = mcr_ & kMcrLoop;
  const bool brk = (lcr_ & kLcrBreak) && !loop;
  if (brk != line_break_) {
    line_break_ = brk;
    line_->SetBreak(brk);
  }
  ModemControl m;
  if (!loop) {
    m.dtr = mcr_ & kMcrDtr;
    m.rts = mcr_ & kMcrRts;
  }
  if (!(m == line_modem_)) {
    line_modem_ = m;
    line_->SetModemControl(m);
  }
}

void Uart8250::RefreshModemStatus() {
  ModemStatus s;
  if (mcr_ & kMcrLoop) {  // outputs wired back to inputs
    s.cts = mcr_ & kMcrRts;
    s.dsr = mcr_ & kMcrDtr;
    s.ri = mcr_ & kMcrOut1;
    s.dcd = mcr_ & kMcrOut2;
  } else {
    s = line_->modem_status();
  }
  const std::uint8_t now = static_cast<std::uint8_t>((s.cts ? kMsrCts : 0) | (s.dsr ? kMsrDsr : 0) |
                                                     (s.ri ? kMsrRi : 0) | (s.dcd ? kMsrDcd : 0));
  const std::uint8_t was = msr_ & 0xF0;
  const std::uint8_t changed = now ^ was;
  std::uint8_t deltas = msr_ & 0x0F;
  if (changed & kMsrCts) deltas |= kMsrDeltaCts;
  if (changed & kMsrDsr) deltas |= kMsrDeltaDsr;
  if ((was & kMsrRi) && !(now & kMsrRi)) deltas |= kMsrTrailingRi;
  if (changed & kMsrDcd) deltas |= kMsrDeltaDcd;
  msr_ = static_cast<std::uint8_t>(now | deltas);
}

void Uart8250::ModemStatusChanged() {
  RefreshModemStatus();
  UpdateInterruptLine();
}

void Uart8250::StartCharacter() {
  tsr_ = thr_;
  lsr_ |= kLsrThrEmpty;
  thre_pending_ = true;
  tx_event_ = machine_.scheduler().At(machine_.Now() + settings().CharacterTime(),
                                      [this] { FinishCharacter(); });
}

void Uart8250::FinishCharacter() {
  tx_event_ = Scheduler::kNoEvent;
  const std::uint8_t byte = tsr_ & DataMask();
  if (mcr_ & kMcrLoop) {
    ReceiveCharacter(LineByte{byte});
  } else if (!(lcr_ & kLcrBreak)) {  // a break spoils the character on the line
    line_->Transmit(byte);
  }
  if (!(lsr_ & kLsrThrEmpty)) {
    StartCharacter();
  } else {
    lsr_ |= kLsrTransmitterEmpty;
  }
  UpdateInterruptLine();
}

void Uart8250::ReceiveCharacter(const LineByte& byte) {
  if (lsr_ & kLsrDataReady) lsr_ |= kLsrOverrun;  // the unread character is lost
  if (byte.is_break) {
    rbr_ = 0;
    lsr_ |= kLsrBreak;
  } else {
    rbr_ = byte.value & DataMask();
    if (byte.parity_error) lsr_ |= kLsrParityError;
    if (byte.framing_error) lsr_ |= kLsrFramingError;
  }
  lsr_ |= kLsrDataReady;
  UpdateInterruptLine();
}

void Uart8250::ScheduleReceive(Nanos when) {
  rx_due_ = when;
  rx_event_ = machine_.scheduler().At(when, [this] { ReceiveTick(); });
}

void Uart8250::ReceiveTick() {
  rx_event_ = Scheduler::kNoEvent;
  const Nanos now = machine_.clock().Now();
  // The far end keeps its own pace: a character ends when it was due, however late the
  // machine comes to look, so back-to-back characters keep the line's full rate (the
  // machine takes each one's interrupt before the next lands). When the host kept the
  // machine away for longer than kReceiveCatchUp, the characters still waiting on the
  // host start afresh from now instead of all falling due at once.
  const Nanos end = now - rx_due_ > kReceiveCatchUp ? now : rx_due_;
  // On the real clock a late look means that the host held the process off, during
  // which the program would have read the character before this one. Rather than
  // overrun it, the next character waits on the line until it is read. (A virtual
  // clock is late only when the program spent that time itself, and overruns as a
  // UART does.)
  if ((lsr_ & kLsrDataReady) && now > rx_due_ && !machine_.clock().IsVirtual() &&
      (line_->poll_interval() > 0 || line_->InputWaiting())) {
    rx_waits_for_read_ = true;
    return;
  }
  if (std::optional<LineByte> byte = line_->Receive()) {
    // In loopback the receiver listens to the transmitter; the line's character is lost.
    if (!(mcr_ & kMcrLoop)) ReceiveCharacter(*byte);
    rx_last_end_ = end;
    if (line_->poll_interval() > 0 || line_->InputWaiting())
      ScheduleReceive(end + settings().CharacterTime());
    return;
  }
  if (line_->poll_interval() > 0) ScheduleReceive(end + line_->poll_interval());
}

void Uart8250::InputArrived() {
  if (rx_event_ != Scheduler::kNoEvent) return;
  // The far end starts the character now, or when its previous one has ended.
  const Nanos start = std::max(machine_.Now(), rx_last_end_);
  ScheduleReceive(start + settings().CharacterTime());
}

}  // namespace pc
