/*
 * Opens and closes serial ports on the fixture's simulated machine and checks what each step
 * leaves behind. Results are read from the driver's own tables (CommPort, CommCtl, CommBuff), from
 * the simulated UART's registers, and from the 8259 and the interrupt vectors. Driver options are
 * global, so tests that change them rely on the fixture to bring the defaults back. Loops that
 * open a port in each round close it again before the next, because a second open would return 2.
 */
#include <cstdint>
#include <vector>

#include "drivers/serial/tests/comm_fixture.h"

namespace {

using pc::Uart8250;

TEST_F(CommTest, CheckSerialParamsAcceptsOnlyTheListedSettings) {
  EXPECT_EQ(CheckSerialParams(1, 9600, 0, 8, 1), 0);
  EXPECT_EQ(CheckSerialParams(4, 115200, 4, 7, 2), 0);
  for (std::int32_t baud : {300, 600, 1200, 2400, 4800, 19200, 38400, 57600})
    EXPECT_EQ(CheckSerialParams(2, baud, 1, 7, 1), 0) << baud;
  // Each row departs from the valid call 1, 9600, 0, 8, 1 in one argument only, so the result 1
  // can be put down to that argument.
  struct Bad {
    int icom;
    std::int32_t baud;
    int parity, data, stop;
  } bad[] = {{0, 9600, 0, 8, 1}, {5, 9600, 0, 8, 1}, {1, 14400, 0, 8, 1}, {1, 110, 0, 8, 1},
             {1, 9600, -1, 8, 1}, {1, 9600, 5, 8, 1}, {1, 9600, 0, 6, 1}, {1, 9600, 0, 9, 1},
             {1, 9600, 0, 8, 0},  {1, 9600, 0, 8, 3}};
  for (const Bad& b : bad)
    EXPECT_EQ(CheckSerialParams(b.icom, b.baud, b.parity, b.data, b.stop), 1)
        << b.icom << " " << b.baud << " " << b.parity << " " << b.data << " " << b.stop;
}

TEST_F(CommTest, OpenProgramsTheUartRegisters) {
  struct Case {
    std::int32_t baud;
    int parity, data, stop;
    // 115200 / baud: 12 at 9600, 384 at 300.
    std::uint16_t divisor;
    // The low two bits are the data bits less 5, 0x04 is the second stop bit, 0x08 turns parity
    // on, and 0x10 and 0x20 select its kind. Even parity with 7 data and 2 stop bits gives 0x02 +
    // 0x04 + 0x18 = 0x1E.
    std::uint8_t lcr;
    // The expected values equal 4800000 / baud, rounded down, plus 2: 500 + 2 at 9600, 16000 + 2
    // at 300, 41 + 2 at 115200.
    std::uint16_t max_byte_delay;
  } cases[] = {
      {9600, 0, 8, 1, 12, 0x03, 502},    {9600, 0, 8, 2, 12, 0x07, 502},
      {9600, 1, 7, 1, 12, 0x0A, 502},    {9600, 2, 7, 1, 12, 0x1A, 502},
      {9600, 3, 7, 1, 12, 0x2A, 502},    {9600, 4, 7, 1, 12, 0x3A, 502},
      {300, 0, 8, 1, 384, 0x03, 16002},  {115200, 2, 7, 2, 1, 0x1E, 43},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenCommPort(1, c.baud, c.parity, c.data, c.stop, 1, 1024, 1024), 0);
    EXPECT_EQ(uart().divisor(), c.divisor) << c.baud;
    EXPECT_EQ(uart().lcr(), c.lcr) << c.baud << " " << c.parity;
    EXPECT_EQ(uart().mcr(), 0x0A);  // RTS and OUT2; DTR off
    EXPECT_EQ(uart().ier(), 0x01);  // received data only, until something is sent
    const CommPortType& p = CommPort[0];
    EXPECT_EQ(p.PortOpen, 1);
    EXPECT_EQ(p.LineCtrlReg, c.lcr);
    EXPECT_EQ(p.MaxByteDelay, c.max_byte_delay);
    EXPECT_EQ(p.BaudRate, c.baud);
    // COM1 is on IRQ 4, hence vector 8 + 4 = 12 and mask bit 0x10 below.
    EXPECT_EQ(pc::getvect(12), (pc::InterruptVector{&CommInterruptHandler, CommCtl[0]}));
    EXPECT_EQ(machine().pic().imr() & 0x10, 0);
    CloseCommPort(1);
  }
}

TEST_F(CommTest, TheBlockIsLaidOutFromTheFirstParagraphBoundary) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 2, 1, 2048, 128), 0);
  const CommCtlType& c = *CommCtl[0];
  // 640 is 0x280. The transmit ring ends at 640 + 2048 = 2688, and after the one-byte gap the
  // receive ring runs from 2689 to 2689 + 128 = 2817.
  EXPECT_EQ(c.XmtBuffStart, 640);
  EXPECT_EQ(c.XmtBuffEnd, 2688);
  EXPECT_EQ(c.RecBuffStart, 2689);
  EXPECT_EQ(c.RecBuffEnd, 2817);
  EXPECT_EQ(c.XmtWrPtr, 640);
  EXPECT_EQ(c.XmtRdPtr, 640);
  EXPECT_EQ(c.RecWrPtr, 2689);
  // An empty receive ring has its read position one step behind the write position, here the last
  // position, 2817 - 1. Equal positions mean a full ring to the handler, whereas in the transmit
  // ring they mean an empty one.
  EXPECT_EQ(c.RecRdPtr, 2816);
  EXPECT_EQ(c.XmtRecRegAddr, 0x3F8);
  EXPECT_EQ(c.IntrStatusAddr, 0x3FA);
  EXPECT_EQ(c.LineStatusAddr, 0x3FD);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CommBuff[0]) % 16, 0u);
  EXPECT_EQ(static_cast<void*>(CommCtl[0]), static_cast<void*>(CommBuff[0]));
  EXPECT_EQ(c.XRBuff, CommBuff[0]);
  EXPECT_EQ(CommPort[0].LineCtrlReg, 0x07);
}

TEST_F(CommTest, TheBlockSizeDecidesWhetherMemoryIsLeft) {
  // 2048 + 128 + 672 = 2848 bytes per block.
  SetCommDriverOptions({false, false, 2848});
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 2, 1, 2048, 128), 0);
  // The first block uses up the limit exactly, so even the smallest rings, 10 + 10 + 672 = 692
  // bytes, find no room.
  EXPECT_EQ(OpenCommPort(2, 9600, 0, 8, 2, 1, 10, 10), 4);
  CloseCommPort(1);
  // One byte short of two blocks: port 2 can open only after the close has given back the bytes of
  // port 1.
  SetCommDriverOptions({false, false, 2 * 2848 - 1});
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 2, 1, 2048, 128), 0);
  EXPECT_EQ(OpenCommPort(2, 9600, 0, 8, 2, 1, 2048, 128), 4);
  CloseCommPort(1);
  EXPECT_EQ(OpenCommPort(2, 9600, 0, 8, 2, 1, 2048, 128), 0);
}

TEST_F(CommTest, RingSizesAreCheckedInFull) {
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 9, 100), 3);
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 100, 9), 3);
  // The sum is 80000, which would wrap to 14464 in 16 bits and look valid, so it has to be formed
  // in a wider type.
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 40000, 40000), 3);
  // 10 + 62991 is one above the limit of 63000, which the next call meets exactly.
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 10, 62991), 3);
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 10, 62990), 0);
  EXPECT_EQ(CommCtl[0]->RecBuffEnd, 640 + 10 + 1 + 62990);
}

// What an open may change, to check that a failed one changes none of it.
struct Snapshot {
  // Ten fields for each of the four ports in a fixed order, so one vector comparison covers them;
  // OldIntVector is not among them.
  std::vector<std::uint32_t> ports;
  CommCtlType* ctl[4];
  std::uint8_t* buff[4];
  pc::InterruptVector vectors[4];
  std::uint8_t imr;
  std::uint16_t divisor;
  std::uint8_t ier, lcr, mcr;

  // The UART registers come from `uart` alone while the rest covers all four ports, so a test
  // takes one snapshot for each UART it watches.
  static Snapshot Take(pc::Machine& m, Uart8250& uart) {
    Snapshot s{};
    for (int i = 0; i < 4; ++i) {
      const CommPortType& p = CommPort[i];
      for (std::uint32_t v : {std::uint32_t{p.PortOpen}, std::uint32_t{p.PortAddr}, std::uint32_t{p.PortIRQ},
                              static_cast<std::uint32_t>(p.DataBits), static_cast<std::uint32_t>(p.Parity),
                              static_cast<std::uint32_t>(p.StopBits), static_cast<std::uint32_t>(p.BaudRate),
                              std::uint32_t{p.LineCtrlReg}, std::uint32_t{p.OldIntController},
                              std::uint32_t{p.MaxByteDelay}})
        s.ports.push_back(v);
      s.ctl[i] = CommCtl[i];
      s.buff[i] = CommBuff[i];
      s.vectors[i] = m.vectors().Get(8 + CommPort[i].PortIRQ);
    }
    s.imr = m.pic().imr();
    s.divisor = uart.divisor();
    s.ier = uart.ier();
    s.lcr = uart.lcr();
    s.mcr = uart.mcr();
    return s;
  }
  bool operator==(const Snapshot& o) const {
    for (int i = 0; i < 4; ++i)
      if (ctl[i] != o.ctl[i] || buff[i] != o.buff[i] || !(vectors[i] == o.vectors[i])) return false;
    return ports == o.ports && imr == o.imr && divisor == o.divisor && ier == o.ier &&
           lcr == o.lcr && mcr == o.mcr;
  }
};

TEST_F(CommTest, AFailedOpenChangesNothing) {
  struct Case {
    int icom;
    std::int32_t baud;
    int parity, data, stop;
    std::uint16_t xmt, rec;
    // The last row needs 100 + 100 + 672 = 872 bytes beside the 2848 in use, and its limit is one
    // byte less than that total.
    std::size_t memory;
    int expected;
  } cases[] = {
      {0, 9600, 0, 8, 1, 100, 100, SIZE_MAX, 1},  {2, 1234, 0, 8, 1, 100, 100, SIZE_MAX, 1},
      {2, 9600, 7, 8, 1, 100, 100, SIZE_MAX, 1},  {1, 9600, 0, 8, 1, 100, 100, SIZE_MAX, 2},
      {2, 9600, 0, 8, 1, 9, 100, SIZE_MAX, 3},    {2, 9600, 0, 8, 1, 40000, 40000, SIZE_MAX, 3},
      {2, 9600, 0, 8, 1, 100, 100, 100 + 100 + 672 + 2848 - 1, 4},
  };
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 2, 1, 2048, 128), 0);  // for error 2, and the memory in use
  for (const Case& c : cases) {
    SetCommDriverOptions({false, false, c.memory});
    const Snapshot before = Snapshot::Take(machine(), uart(2));
    const Snapshot before1 = Snapshot::Take(machine(), uart(1));
    EXPECT_EQ(OpenCommPort(c.icom, c.baud, c.parity, c.data, c.stop, 1, c.xmt, c.rec), c.expected);
    EXPECT_TRUE(Snapshot::Take(machine(), uart(2)) == before) << c.expected;
    EXPECT_TRUE(Snapshot::Take(machine(), uart(1)) == before1) << c.expected;
  }
}

TEST_F(CommTest, CloseRestoresTheVectorAndTheMaskBitWhateverTheyWere) {
  // The context is the sentinel's own address, which makes the vector easy to tell from the
  // driver's when it is compared after the close.
  pc::InterruptVector sentinel{[](void*) {}, &sentinel};
  for (bool masked : {true, false}) {
    pc::setvect(8 + 3, sentinel);
    const std::uint8_t imr = machine().pic().imr();
    // Port 0x21 is the master 8259's mask register and 0x08 the bit of IRQ 3, COM2's line; the
    // other bits are written back unchanged.
    pc::outportb(0x21, masked ? (imr | 0x08) : (imr & ~0x08));
    ASSERT_EQ(OpenCommPort(2, 9600, 0, 8, 1, 1, 64, 64), 0);
    EXPECT_EQ(machine().pic().imr() & 0x08, 0);
    EXPECT_EQ(CommPort[1].OldIntController, masked ? 1 : 0);
    CloseCommPort(2);
    EXPECT_EQ(machine().pic().imr() & 0x08, masked ? 0x08 : 0) << masked;
    EXPECT_EQ(pc::getvect(8 + 3), sentinel);
    EXPECT_EQ(CommPort[1].PortOpen, 0);
    EXPECT_EQ(uart(2).ier(), 0);
    EXPECT_EQ(uart(2).mcr(), 0x0A);  // left as the open set it
  }
}

TEST_F(CommTest, CallsOnAPortThatIsNotOpenOrDoesNotExistAreHarmless) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 64, 64), 0);
  CloseCommPort(1);
  for (int icom : {-1, 0, 1, 3, 5, 300}) {
    char buf[8] = {};
    const pc::Nanos t0 = now();
    EXPECT_EQ(ReadComm(icom, buf, 8), 0);
    EXPECT_EQ(ReadCommNbytes(icom, buf, 8, 5000), 1);
    // 5000 polls with a 1-ms wait after each would take about 5 seconds of virtual time.
    EXPECT_LT(now() - t0, pc::kMilli);  // times out at once
    EXPECT_EQ(SendComm(icom, "ab", 2), 0);
    EXPECT_EQ(SendCommInt(icom, "ab", 2), 0);
    ResetCommPort(icom);
    SendBreak(icom, 100);
    CloseCommPort(icom);
    // The 7s tell an array left alone from one filled with zeros.
    int status[6] = {7, 7, 7, 7, 7, 7};
    GetCommPortStatus(icom, status);
    const int expect = (icom >= 1 && icom <= 4) ? 0 : 7;  // a closed port reads as closed
    for (int s : status) EXPECT_EQ(s, expect) << icom;
  }
  // A byte takes about 1 ms at 9600 baud, so anything wrongly sent above would have reached the
  // peer by now.
  pc::delay(10);
  EXPECT_TRUE(peer(1).bytes.empty());
  EXPECT_TRUE(peer(1).breaks.empty());
}

TEST_F(CommTest, TerminalVariantEndsTheOpenWithAnEndOfInterrupt) {
  pc::Pic8259& pic = machine().pic();
  for (bool eoi : {false, true}) {
    SetCommDriverOptions({eoi, false, SIZE_MAX});
    // Raising and acknowledging IRQ 1 without an end of interrupt leaves bit 0x02 set in the
    // in-service register, where the test can see whether the open clears it.
    pic.Raise(1);
    pic.Acknowledge(1);  // a keyboard interrupt left in service
    pic.Lower(1);
    ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 64, 64), 0);
    EXPECT_EQ(pic.isr(), eoi ? 0 : 0x02) << eoi;
    CloseCommPort(1);  // which always ends with one
    EXPECT_EQ(pic.isr(), 0);
  }
}

TEST_F(CommTest, InitCommPortMarksPortsClosedWithoutClosingThem) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 64, 64), 0);
  InitCommPort();
  EXPECT_EQ(CommPort[0].PortOpen, 0);
  EXPECT_EQ(CommPort[0].PortAddr, 0x3F8);
  EXPECT_EQ(CommPort[2].PortIRQ, 7);
  // The old handler stays on the vector with its block alive: a byte arriving now is
  // taken into the forgotten ring, harmlessly.
  peer(1).far().Send('x');
  pc::delay(5);
  // The result is 0 and not 2 because InitCommPort cleared PortOpen. The new open has its own
  // block, so the 'x' is not in the ring that Drain reads.
  EXPECT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 64, 64), 0);
  peer(1).far().Send('y');
  EXPECT_EQ(Drain(1, 1), "y");
}

}  // namespace
