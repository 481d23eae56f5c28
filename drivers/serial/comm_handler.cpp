// The interrupt handler of an open port, entered on the port's IRQ line with the
// port's control block as its context. It handles every event the UART shows before it
// returns, received byte and empty transmitter alternately:
//
//   entry:    IIR bit 0 set (nothing pending)  -> finish
//             IIR bit 2 set                    -> receive, else transmit
//   transmit: ring empty: XmtInProgress = 0; else send the byte at XmtRdPtr
//             LSR data ready ? read IIR, receive : finish
//   receive:  take the byte into the receive ring
//             LSR transmitter empty ? read IIR, transmit : finish
//   finish:   non-specific end of interrupt
#include "drivers/pic/pic_access.h"
#include "drivers/serial/comm_ring.h"
#include "drivers/serial/uart_registers.h"
#include "platform/io.h"

using namespace comm;

namespace {

void Transmit(CommCtlType& c) {
  if (c.XmtRdPtr == c.XmtWrPtr) {
    c.XmtInProgress = 0;
    return;
  }
  pc::outportb(c.XmtRecRegAddr, c.XRBuff[c.XmtRdPtr]);
  c.XmtRdPtr = NextXmt(c, c.XmtRdPtr);
}

void Receive(CommCtlType& c) {
  const std::uint8_t byte = pc::inportb(c.XmtRecRegAddr);
  if (c.RecWrPtr == c.RecRdPtr) {  // full
    c.OverRunFlag = 1;
    if (!(c.OverWriteEnable & 1)) return;  // the new byte is dropped
    // The oldest unread byte makes room for the new one.
    c.RecRdPtr = NextRec(c, c.RecRdPtr);
  }
  c.XRBuff[c.RecWrPtr] = byte;
  const std::uint16_t next = NextRec(c, c.RecWrPtr);
  if (next == c.RecBuffStart) ++c.WrapCount;
  c.RecWrPtr = next;
}

}  // namespace

void CommInterruptHandler(void* context) {
  CommCtlType& c = *static_cast<CommCtlType*>(context);
  const std::uint8_t iir = pc::inportb(c.IntrStatusAddr);
  if (!(iir & kIirNothingPending)) {
    bool receive = iir & kIirReceive;
    for (;;) {
      if (receive) {
        Receive(c);
        if (!(pc::inportb(c.LineStatusAddr) & kLsrThrEmpty)) break;
      } else {
        Transmit(c);
        if (!(pc::inportb(c.LineStatusAddr) & kLsrDataReady)) break;
      }
      (void)pc::inportb(c.IntrStatusAddr);  // clears a transmitter-empty interrupt
      receive = !receive;
    }
  }
  pic::EndOfInterrupt();
}
