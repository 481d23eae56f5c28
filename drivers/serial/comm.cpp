/*
 * Runs the PC's four serial ports, with an interrupt handler on one side and the program's calls
 * on the other. OpenCommPort allocates a block holding the control record and both rings, programs
 * the UART and installs the handler with that record as its argument. ReadComm then empties the
 * receive ring and SendCommInt fills the transmit ring, while SendComm bypasses the rings and
 * polls the line status. Outside the handler, an open port's ring pointers are changed only while
 * its IRQ line is held off. CloseCommPort removes the handler before it frees the block.
 */
#include "drivers/serial/comm.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <vector>

#include "drivers/pic/pic_access.h"
#include "drivers/serial/comm_ring.h"
#include "drivers/serial/uart_registers.h"
#include "platform/io.h"

using namespace comm;

namespace {

constexpr CommPortType FixedPort(std::uint16_t addr, std::uint16_t irq) {
  CommPortType p;
  p.PortAddr = addr;
  p.PortIRQ = irq;
  return p;
}

constexpr CommPortType kFixedPorts[4] = {
    FixedPort(0x3F8, 4), FixedPort(0x2F8, 3), FixedPort(0x3E8, 7), FixedPort(0x2E8, 5)};

// Owns a port's allocation. CommCtl and CommBuff point into this memory, so they are cleared
// whenever the block is given up.
struct PortBlock {
  std::unique_ptr<std::uint8_t[]> memory;
  std::size_t size = 0;
};

PortBlock g_blocks[4];
// Blocks of ports that InitCommPort marked closed while they were open: their handlers
// may still be installed, so they live on until the program ends.
std::vector<PortBlock> g_orphans;
// Bytes held by open ports and by g_orphans; InitCommPort does not subtract the blocks it sets
// aside, since they stay allocated.
std::size_t g_allocated = 0;
CommDriverOptions g_options;

bool IsOpen(int icom) { return icom >= 1 && icom <= 4 && CommPort[icom - 1].PortOpen == 1; }

// 8 data bits, 1 stop bit and no parity give 3; 7 data bits, 2 stop bits and parity 2 give 2 + 4 +
// 0x08 + 16 = 0x1E.
std::uint8_t LineControlValue(int parity, int data_bits, int stop_bits) {
  int v = data_bits - 5;
  if (stop_bits == 2) v += 4;
  if (parity != kParityNone) v += 0x08 + (parity - 1) * 16;
  return static_cast<std::uint8_t>(v);
}

}  // namespace

// Programs that never call InitCommPort still find the fixed addresses.
CommPortType CommPort[4] = {kFixedPorts[0], kFixedPorts[1], kFixedPorts[2], kFixedPorts[3]};
CommCtlType* CommCtl[4] = {};
std::uint8_t* CommBuff[4] = {};

void SetCommDriverOptions(const CommDriverOptions& options) { g_options = options; }

// Resets only the driver's records and leaves the UARTs and vectors alone. CloseCommPort ignores a
// port after this, so close open ports first if their handlers are to be removed.
void InitCommPort() {
  for (int i = 0; i < 4; ++i) {
    // The move has to come before the assignment below, which would otherwise free memory that an
    // installed handler still uses.
    if (g_blocks[i].memory) g_orphans.push_back(std::move(g_blocks[i]));
    g_blocks[i] = {};
    CommPort[i] = kFixedPorts[i];
    CommCtl[i] = nullptr;
    CommBuff[i] = nullptr;
  }
  pc::delay(0);
}

int CheckSerialParams(int Icom, std::int32_t BaudRate, int Parity, int DataBits, int StopBits) {
  // Each rate divides 115200 without remainder, so the divisor computed in OpenCommPort is exact:
  // 384 for 300 baud, 1 for 115200.
  static constexpr std::int32_t kRates[] = {300,   600,   1200,  2400,  4800,
                                            9600,  19200, 38400, 57600, 115200};
  if (Icom < 1 || Icom > 4) return 1;
  if (std::find(std::begin(kRates), std::end(kRates), BaudRate) == std::end(kRates)) return 1;
  if (Parity < kParityNone || Parity > kParitySpace) return 1;
  if (DataBits != 7 && DataBits != 8) return 1;
  if (StopBits != 1 && StopBits != 2) return 1;
  return 0;
}

// The port record, UART and vector stay untouched until the checks and the allocation have
// succeeded, so an error return leaves nothing to undo.
int OpenCommPort(int Icom, std::int32_t BaudRate, int Parity, int DataBits, int StopBits,
                 int OverWriteEnable, std::uint16_t XmtBuffSize, std::uint16_t RecBuffSize) {
  if (CheckSerialParams(Icom, BaudRate, Parity, DataBits, StopBits) != 0) return kCommBadParams;
  const int i = Icom - 1;
  CommPortType& port = CommPort[i];
  if (port.PortOpen) return kCommAlreadyOpen;
  const std::uint32_t rings = std::uint32_t{XmtBuffSize} + RecBuffSize;
  if (XmtBuffSize < kCommMinRing || RecBuffSize < kCommMinRing || rings > kCommMaxRings)
    return kCommBadRingSizes;
  const std::size_t size = rings + kCommBlockOverhead;
  // The first comparison keeps the unsigned subtraction from wrapping when the limit has been
  // lowered below what is already in use.
  if (g_allocated > g_options.memory_limit || size > g_options.memory_limit - g_allocated)
    return kCommNoMemory;
  std::unique_ptr<std::uint8_t[]> memory(new (std::nothrow) std::uint8_t[size]());
  if (!memory) return kCommNoMemory;

  // The block proper starts at the first paragraph boundary after the allocation's start.
  const auto start = reinterpret_cast<std::uintptr_t>(memory.get());
  // Skips 1 to 16 bytes: a start that is already aligned still moves by 16, which the block
  // overhead has to cover.
  std::uint8_t* base = memory.get() + (16 - start % 16);
  CommCtlType* c = new (base + kCommCtlOffset) CommCtlType{};
  const std::uint16_t addr = port.PortAddr;
  c->XmtRecRegAddr = addr;
  c->IntrStatusAddr = static_cast<std::uint16_t>(addr + kIntIdent);
  c->LineStatusAddr = static_cast<std::uint16_t>(addr + kLineStatus);
  c->CommBuffSeg = 0;
  c->XmtBuffStart = kCommRingsOffset;
  // An end offset is one past the ring's last position, so End - Start is the ring's size.
  c->XmtBuffEnd = static_cast<std::uint16_t>(kCommRingsOffset + XmtBuffSize);
  c->RecBuffStart = static_cast<std::uint16_t>(c->XmtBuffEnd + 1);
  c->RecBuffEnd = static_cast<std::uint16_t>(c->RecBuffStart + RecBuffSize);
  c->OverWriteEnable = static_cast<std::uint16_t>(OverWriteEnable);
  c->XmtWrPtr = c->XmtRdPtr = c->XmtBuffStart;
  c->RecWrPtr = c->RecBuffStart;
  // RecRdPtr stands on the byte read last, not on the next one. At the last position its successor
  // is RecBuffStart, where RecWrPtr stands, and that means empty.
  c->RecRdPtr = static_cast<std::uint16_t>(c->RecBuffEnd - 1);  // the receive ring is empty
  c->XRBuff = base;

  port.DataBits = static_cast<std::int16_t>(DataBits);
  port.Parity = static_cast<std::int16_t>(Parity);
  port.StopBits = static_cast<std::int16_t>(StopBits);
  port.BaudRate = BaudRate;
  // The number of status polls SendComm allows per byte grows as the rate falls: 502 at 9600 baud,
  // 16002 at 300.
  port.MaxByteDelay = static_cast<std::uint16_t>(4800000 / BaudRate + 2);

  // The UART: interrupts off, divisor, no FIFO, format, RTS and OUT2.
  const std::uint16_t divisor = static_cast<std::uint16_t>(115200 / BaudRate);
  pc::outportb(addr + kIntEnable, 0);
  // While the divisor latch bit is set, the data and interrupt-enable addresses reach the divisor
  // instead. Writing the line format below clears the bit and makes them ordinary registers again.
  pc::outportb(addr + kLineCtrl, kLcrDlab);
  pc::outportb(addr + kData, static_cast<std::uint8_t>(divisor & 0xFF));
  pc::outportb(addr + kIntEnable, static_cast<std::uint8_t>(divisor >> 8));
  pc::outportb(addr + kIntIdent, 0);
  port.LineCtrlReg = LineControlValue(Parity, DataBits, StopBits);
  pc::outportb(addr + kLineCtrl, port.LineCtrlReg);
  pc::outportb(addr + kModemCtrl, kMcrRtsOut2);

  // The handler on the port's line.
  const int vector = pic::Vector(port.PortIRQ);
  const std::uint8_t bit = pic::LineBit(port.PortIRQ);
  const std::uint8_t mask = pc::inportb(pic::kMaskPort);
  port.OldIntController = (mask & bit) ? 1 : 0;
  port.OldIntVector = pc::getvect(vector);
  CommCtl[i] = c;
  CommBuff[i] = base;
  // Moving the pointer does not move the bytes, so c and base stay valid.
  g_blocks[i] = PortBlock{std::move(memory), size};
  g_allocated += size;
  // The handler must be in place with a complete control record before the line is unmasked and
  // the UART may interrupt.
  pc::setvect(vector, {&CommInterruptHandler, c});
  pc::outportb(pic::kMaskPort, mask & static_cast<std::uint8_t>(~bit));

  pc::outportb(addr + kIntEnable, kIerReceive);
  (void)pc::inportb(addr + kData);  // clears a byte that was waiting
  if (g_options.eoi_after_open) pic::EndOfInterrupt();
  port.PortOpen = 1;
  return kCommOpened;
}

void CloseCommPort(int Icom) {
  if (!IsOpen(Icom)) return;
  const int i = Icom - 1;
  CommPortType& port = CommPort[i];
  // The order matters: the UART is silenced and the old vector restored before the block is freed,
  // since the handler works on that memory.
  pc::outportb(port.PortAddr + kIntEnable, 0);
  pc::setvect(pic::Vector(port.PortIRQ), port.OldIntVector);
  if (port.OldIntController == 1) pic::MaskLine(port.PortIRQ);
  g_allocated -= g_blocks[i].size;
  g_blocks[i] = {};
  CommCtl[i] = nullptr;
  CommBuff[i] = nullptr;
  pic::EndOfInterrupt();
  port.PortOpen = 0;
}

// Returns both rings to the empty state that OpenCommPort sets up, dropping unread and unsent
// bytes. Clearing XmtInProgress lets the next SendCommInt start the transmitter again.
void ResetCommPort(int Icom) {
  if (!IsOpen(Icom)) return;
  CommCtlType& c = *CommCtl[Icom - 1];
  pic::LineHold hold(CommPort[Icom - 1].PortIRQ);
  c.XmtWrPtr = c.XmtRdPtr = c.XmtBuffStart;
  c.RecWrPtr = c.RecBuffStart;
  c.RecRdPtr = static_cast<std::uint16_t>(c.RecBuffEnd - 1);
  c.WrapCount = 0;
  c.OverRunFlag = 0;
  c.XmtInProgress = 0;
}

int ReadComm(int Icom, void* Buff, int NBytes) {
  if (!IsOpen(Icom) || NBytes <= 0) return 0;
  CommCtlType& c = *CommCtl[Icom - 1];
  auto* out = static_cast<std::uint8_t*>(Buff);
  // The handler moves RecRdPtr when it drops the oldest byte of a full ring.
  pic::LineHold hold(CommPort[Icom - 1].PortIRQ);
  const std::uint16_t end = c.RecWrPtr;
  int n = 0;
  while (n < NBytes) {
    // The pointer marks the last byte taken, so it is advanced before reading. The loop ends
    // without waiting when the ring runs empty.
    const std::uint16_t next = NextRec(c, c.RecRdPtr);
    if (next == end) break;
    out[n++] = c.XRBuff[next];
    c.RecRdPtr = next;
  }
  return n;
}

int ReadCommNbytes(int Icom, void* Buff, int NBytes, std::uint16_t MaxDelay) {
  if (NBytes <= 0) return 0;
  if (!IsOpen(Icom)) return 1;
  auto* out = static_cast<std::uint8_t*>(Buff);
  int got = 0;
  // This count is not reset when bytes arrive, so MaxDelay bounds the total of the 1 ms waits, not
  // the gap between bytes. With MaxDelay 5 the sixth empty read gives up; bytes already read stay
  // in Buff.
  unsigned idle = 0;
  for (;;) {
    const int n = ReadComm(Icom, out + got, NBytes - got);
    got += n;
    if (got >= NBytes) return 0;
    if (n == 0) {
      if (idle >= MaxDelay) return 1;
      ++idle;
      pc::delay(1);
    }
  }
}

int SendCommInt(int Icom, const void* Buff, int NBytes) {
  if (!IsOpen(Icom) || NBytes <= 0) return 0;
  CommCtlType& c = *CommCtl[Icom - 1];
  const auto* in = static_cast<const std::uint8_t*>(Buff);
  // Room: up to two positions before XmtRdPtr as read here; when that is the ring's
  // first or second position, up to its last. The handler never looks past XmtWrPtr.
  const std::uint16_t rd = c.XmtRdPtr;
  // Stopping here keeps wr from catching up with XmtRdPtr, which would make a full ring look
  // empty. In an empty ring of 10 positions with both pointers at 5, the limit is 3 and 8 bytes
  // fit.
  const std::uint16_t limit = rd >= c.XmtBuffStart + 2 ? static_cast<std::uint16_t>(rd - 2)
                                                        : static_cast<std::uint16_t>(c.XmtBuffEnd - 1);
  std::uint16_t wr = c.XmtWrPtr;
  int queued = 0;
  while (queued < NBytes && wr != limit) {
    c.XRBuff[wr] = in[queued++];
    wr = NextXmt(c, wr);
  }
  // Publishing the bytes and starting an idle transmitter are one step for the
  // handler, which clears XmtInProgress when it finds the ring empty.
  pic::LineHold hold(CommPort[Icom - 1].PortIRQ);
  c.XmtWrPtr = wr;
  if (!c.XmtInProgress && c.XmtRdPtr != c.XmtWrPtr) {
    const std::uint8_t first = c.XRBuff[c.XmtRdPtr];
    // The pointer moves past the first byte before the transmit interrupt is enabled, so the
    // handler continues with the second one.
    c.XmtRdPtr = NextXmt(c, c.XmtRdPtr);
    pc::outportb(c.XmtRecRegAddr, first);
    pc::outportb(CommPort[Icom - 1].PortAddr + kIntEnable, kIerReceiveTransmit);
    c.XmtInProgress = 1;
  }
  // May be less than NBytes, or 0 when the ring is full; the caller has to offer the rest again.
  return queued;
}

int SendComm(int Icom, const void* Buff, int NBytes) {
  if (!IsOpen(Icom) || NBytes <= 0) return 0;
  const CommPortType& port = CommPort[Icom - 1];
  const auto* in = static_cast<const std::uint8_t*>(Buff);
  const std::uint16_t lsr = port.PortAddr + kLineStatus;
  for (int sent = 0; sent < NBytes; ++sent) {
    bool ready = false;
    // Gives up on a byte after MaxByteDelay + 1 polls and reports how many went out before it.
    for (unsigned polls = 0; polls <= port.MaxByteDelay && !ready; ++polls)
      ready = pc::inportb(lsr) & kLsrThrEmpty;
    if (!ready) return sent;
    pc::outportb(port.PortAddr + kData, in[sent]);
    pc::delay(1);
  }
  return NBytes;
}

void SendBreak(int Icom, int BreakLength) {
  if (!IsOpen(Icom)) return;
  const CommPortType& port = CommPort[Icom - 1];
  const std::uint16_t lcr = port.PortAddr + kLineCtrl;
  const unsigned ms = BreakLength > 0 ? static_cast<unsigned>(BreakLength) : 0;
  if (g_options.break_in_ms_rounds) {
    for (unsigned round = 0; round < ms; ++round) {
      pc::outportb(lcr, kLcrBreak);
      pc::delay(1);
    }
  } else {
    pc::outportb(lcr, kLcrBreak);
    pc::delay(ms);
  }
  // Ends the break and restores the line format, which writing kLcrBreak alone had replaced.
  pc::outportb(lcr, port.LineCtrlReg);
}

// A port number out of range leaves Status as it was; a closed port gives six zeros.
void GetCommPortStatus(int Icom, int Status[6]) {
  if (Icom < 1 || Icom > 4) return;
  std::fill(Status, Status + 6, 0);
  if (!IsOpen(Icom)) return;
  CommCtlType& c = *CommCtl[Icom - 1];
  pic::LineHold hold(CommPort[Icom - 1].PortIRQ);
  const int xmt_size = c.XmtBuffEnd - c.XmtBuffStart;
  const int rec_size = c.RecBuffEnd - c.RecBuffStart;
  Status[0] = 1;
  Status[1] = c.XmtInProgress;
  // Adding the size keeps the difference positive after a wrap: write at 2 and read at 8 in a ring
  // of 10 gives 4 bytes waiting.
  Status[2] = (c.XmtWrPtr - c.XmtRdPtr + xmt_size) % xmt_size;
  // The extra 1 accounts for RecRdPtr standing on a byte already read: an empty ring of 10 gives 0
  // - 9 - 1 + 20 = 10, which is 0 modulo 10.
  Status[3] = (c.RecWrPtr - c.RecRdPtr - 1 + 2 * rec_size) % rec_size;
  Status[4] = c.WrapCount;
  Status[5] = c.OverRunFlag;
  // Reading the status consumes the flag. The line is still held, so an overrun cannot be recorded
  // between the copy and the clear and get lost.
  c.OverRunFlag = 0;
}
