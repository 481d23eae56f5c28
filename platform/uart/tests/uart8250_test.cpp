#include "platform/uart/uart8250.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/io.h"
#include "platform/uart/tests/recording_peer.h"
#include "platform/uart/uarts.h"

namespace pc {
namespace {

using testing::PeerMachine;
using testing::RecordingPeer;
using U = Uart8250;

constexpr std::uint16_t kBase = 0x3F8;

std::uint8_t In(std::uint16_t reg) { return inportb(static_cast<std::uint16_t>(kBase + reg)); }
void Out(std::uint16_t reg, std::uint8_t v) { outportb(static_cast<std::uint16_t>(kBase + reg), v); }

void Program(unsigned divisor, std::uint8_t lcr) {
  Out(U::kLcr, U::kLcrDlab);
  Out(U::kDll, static_cast<std::uint8_t>(divisor & 0xFF));
  Out(U::kDlm, static_cast<std::uint8_t>(divisor >> 8));
  Out(U::kLcr, lcr);
}

TEST(LineSettings, CharacterTimeCountsStartDataParityAndStopBits) {
  struct Case {
    LineSettings s;
    Nanos expected;
  } cases[] = {
      {{12, 8, Parity::kNone, 1}, 1'041'666},     // 10 bits at 9600
      {{12, 7, Parity::kEven, 2}, 1'145'833},     // 11 bits
      {{384, 8, Parity::kMark, 2}, 40'000'000},   // 12 bits at 300
      {{1, 5, Parity::kNone, 2}, 65'104},         // 7.5 bits at 115200
      {{0, 8, Parity::kNone, 1}, 5'688'888'888},  // divisor 0 acts as 65536
  };
  for (const Case& c : cases) EXPECT_EQ(c.s.CharacterTime(), c.expected) << c.s.Describe();
}

TEST(Uart8250, LineControlSelectsTheFormatTheLineIsGiven) {
  PeerMachine pm;
  Uart8250& uart = *FindUart(pm.machine(), 1);
  struct Case {
    std::uint8_t lcr;
    const char* format;
  } cases[] = {{0x03, "9600 8N1"}, {0x07, "9600 8N2"}, {0x0A, "9600 7O1"}, {0x1A, "9600 7E1"},
               {0x2A, "9600 7M1"}, {0x3A, "9600 7S1"}, {0x04, "9600 5N1.5"}};
  for (const Case& c : cases) {
    Out(U::kLcr, c.lcr);
    EXPECT_EQ(uart.settings().Describe(), c.format);
    EXPECT_EQ(pm.peer().settings.back().Describe(), c.format);
  }
  // While DLAB is set the divisor is half-written: the line hears of it once, at the end.
  const std::size_t before = pm.peer().settings.size();
  Program(384, 0x07);
  ASSERT_EQ(pm.peer().settings.size(), before + 1);
  EXPECT_EQ(pm.peer().settings.back().Describe(), "300 8N2");
  Out(U::kLcr, U::kLcrDlab);
  EXPECT_EQ(In(U::kDll), 0x80);
  EXPECT_EQ(In(U::kDlm), 0x01);
}

TEST(Uart8250, TransmitterIsDoubleBufferedAndPacedByTheCharacterTime) {
  PeerMachine pm;
  Program(12, 0x03);
  const Nanos c = LineSettings{12, 8, Parity::kNone, 1}.CharacterTime();
  Out(U::kThr, 'A');
  const Nanos t0 = pm.clock().Now();
  // A goes straight to the shift register: THR is free again, the transmitter is not.
  EXPECT_EQ(In(U::kLsr) & (U::kLsrThrEmpty | U::kLsrTransmitterEmpty), U::kLsrThrEmpty);
  Out(U::kThr, 'B');
  EXPECT_EQ(In(U::kLsr) & U::kLsrThrEmpty, 0);
  delay(3);
  ASSERT_EQ(pm.peer().text(), "AB");
  EXPECT_EQ(pm.peer().bytes[0].when, t0 + c);
  EXPECT_EQ(pm.peer().bytes[1].when, t0 + 2 * c);
  EXPECT_EQ(In(U::kLsr) & 0x60, 0x60);
}

TEST(Uart8250, ReceivedCharactersArriveOneCharacterTimeApart) {
  PeerMachine pm;
  const Nanos c = LineSettings{}.CharacterTime();
  pm.peer().far().Send(std::string_view("xy"));
  pm.clock().Advance(c - U::kLineStatusReadCost - kMicro);  // the read ends 1 us early
  EXPECT_EQ(In(U::kLsr) & U::kLsrDataReady, 0);
  delay_us(1);
  EXPECT_EQ(In(U::kLsr) & U::kLsrDataReady, U::kLsrDataReady);
  EXPECT_EQ(In(U::kRbr), 'x');
  EXPECT_EQ(In(U::kLsr) & U::kLsrDataReady, 0);
  delay_us(c / kMicro);
  EXPECT_EQ(In(U::kRbr), 'y');
}

// A far end that sends without gaps keeps its pace even when the program looks late:
// every character ends on the line's own time, one character time after the one before.
TEST(Uart8250, ReceivedCharactersKeepTheLinesPaceWhenTheMachineLooksLate) {
  PeerMachine pm;
  Program(1, 0x03);  // 115200 8N1
  const Nanos c = LineSettings{1, 8, Parity::kNone, 1}.CharacterTime();
  const std::string sent(200, 'r');
  const Nanos t0 = pm.clock().Now();
  pm.peer().far().Send(std::string_view(sent));
  std::string got;
  Nanos last_seen = 0;
  while (got.size() < sent.size() && pm.clock().Now() - t0 < kSecond) {
    pm.machine().Spend(40 * kMicro);  // the program's loop comes by every 40 us
    if (In(U::kLsr) & U::kLsrDataReady) {
      got += static_cast<char>(In(U::kRbr));
      last_seen = pm.clock().Now();
    }
  }
  EXPECT_EQ(got, sent);
  // The last character ended 200 character times after the start; the program saw it
  // within one pass of its loop.
  EXPECT_GE(last_seen, t0 + 200 * c);
  EXPECT_LT(last_seen, t0 + 200 * c + 50 * kMicro);
}

// Characters that fall due together, because the machine came late to a service point,
// each raise their interrupt before the next one lands: the handler takes every one.
TEST(Uart8250, CharactersThatFallDueTogetherEachReachTheHandler) {
  PeerMachine pm;
  struct Seen {
    std::string bytes;
    bool overrun = false;
  } seen;
  Machine& m = pm.machine();
  m.vectors().Set(Pic8259::kVectorBase + 4, InterruptVector{[](void* ctx) {
                                                              auto& s = *static_cast<Seen*>(ctx);
                                                              if (In(U::kLsr) & U::kLsrOverrun) s.overrun = true;
                                                              s.bytes += static_cast<char>(In(U::kRbr));
                                                              outportb(0x20, 0x20);
                                                            },
                                                            &seen});
  outportb(0x21, static_cast<std::uint8_t>(inportb(0x21) & ~0x10));
  Program(1, 0x03);  // 115200 8N1
  Out(U::kIer, U::kIerReceivedData);
  Out(U::kMcr, U::kMcrOut2);
  pm.peer().far().Send(std::string_view("abcd"));
  const Nanos c = LineSettings{1, 8, Parity::kNone, 1}.CharacterTime();
  pm.clock().Advance(4 * c + kMicro);  // all four are due at the next service point
  (void)In(U::kScr);
  EXPECT_EQ(seen.bytes, "abcd");
  EXPECT_FALSE(seen.overrun);
}

// On the real clock a machine that comes late (the host ran something else) finds the
// characters that fell due meanwhile one after the other, each landing once the one
// before it was read: none is overrun, whatever the host did.
TEST(Uart8250, OnTheRealClockALateCharacterWaitsForTheUnreadOneBeforeIt) {
  RecordingPeer* peer = nullptr;
  ScopedSerialPeer registration("rt", [&peer](Machine&, const DescriptionEntry&) {
    auto p = std::make_unique<RecordingPeer>();
    peer = p.get();
    return p;
  });
  MachineScope scope(MachineScope::RealClockTag{}, testsupport::DescribeMachine("com1 peer=rt\n"));
  ASSERT_NE(peer, nullptr);
  Program(1, 0x03);  // 115200 8N1: a character every 87 us
  peer->far().Send(std::string_view("abc"));
  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // all three are due by now
  std::string got;
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t lsr = In(U::kLsr);
    EXPECT_EQ(lsr & (U::kLsrDataReady | U::kLsrOverrun), U::kLsrDataReady) << i;
    got += static_cast<char>(In(U::kRbr));
  }
  EXPECT_EQ(got, "abc");
}

// A machine kept away far longer (the host held the process off) does not find a
// backlog of characters all due at once: they start afresh, one character time apart.
TEST(Uart8250, ALongAbsenceStartsTheWaitingCharactersAfresh) {
  PeerMachine pm;
  pm.peer().far().Send(std::string_view("xyz"));
  pm.clock().Advance(U::kReceiveCatchUp + 10 * kMilli);
  EXPECT_EQ(In(U::kLsr) & (U::kLsrDataReady | U::kLsrOverrun), U::kLsrDataReady);
  EXPECT_EQ(In(U::kRbr), 'x');
  delay_us(LineSettings{}.CharacterTime() / kMicro + 1);
  EXPECT_EQ(In(U::kLsr) & (U::kLsrDataReady | U::kLsrOverrun), U::kLsrDataReady);
  EXPECT_EQ(In(U::kRbr), 'y');
}

// A receiver driven by its interrupt, as the serial driver's: while the line status
// says data ready, take the character; count the overruns it reports.
struct InterruptReceiver {
  std::string bytes;
  int overruns = 0;
  int calls = 0;
  std::function<void(int call)> inside;  // runs in the handler between IIR and LSR
  static void Handler(void* ctx) {
    auto& r = *static_cast<InterruptReceiver*>(ctx);
    ++r.calls;
    (void)In(U::kIir);
    if (r.inside) r.inside(r.calls);
    for (;;) {
      const std::uint8_t lsr = In(U::kLsr);
      if (lsr & U::kLsrOverrun) ++r.overruns;
      if (!(lsr & U::kLsrDataReady)) break;
      r.bytes += static_cast<char>(In(U::kRbr));
    }
    outportb(0x20, 0x20);
  }
};

// The host takes the process away at the worst moments (between the program's service
// points, in the middle of the handler, just before the CPU flag is set): the handler still
// takes every character at 115200, with no overrun, as on a PC whose CPU is never late.
TEST(Uart8250, AnInterruptDrivenReceiverLosesNothingWhereverTheHostIsAway) {
  const Nanos c = LineSettings{1, 8, Parity::kNone, 1}.CharacterTime();
  struct Case {
    const char* where;
    int away_in_handler;  // every n-th handler call is held up 3 character times (0: never)
    int away_in_loop;     // every n-th pass of the program's loop, 8 character times
    bool away_with_cli;   // and then with the CPU flag clear, a character already in
  } cases[] = {
      {"between service points", 0, 3, false},
      {"in the handler", 2, 0, false},
      {"while interrupts are off", 0, 4, true},
      {"in the handler and between service points", 3, 5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    PeerMachine pm;
    InterruptReceiver rx;
    rx.inside = [&](int call) {
      if (k.away_in_handler > 0 && call % k.away_in_handler == 0) pm.clock().Advance(3 * c);
    };
    pm.machine().vectors().Set(Pic8259::kVectorBase + 4, InterruptVector{&InterruptReceiver::Handler, &rx});
    outportb(0x21, static_cast<std::uint8_t>(inportb(0x21) & ~0x10));
    Program(1, 0x03);
    Out(U::kIer, U::kIerReceivedData);
    Out(U::kMcr, U::kMcrOut2);
    std::string sent;
    for (int i = 0; i < 300; ++i) sent += static_cast<char>('A' + i % 26);
    pm.peer().far().Send(std::string_view(sent));
    for (int pass = 1; rx.bytes.size() < sent.size() && pass < 5000; ++pass) {
      if (k.away_in_loop > 0 && pass % k.away_in_loop == 0) {
        if (k.away_with_cli) {
          disable();
          (void)In(U::kScr);
        }
        pm.clock().Advance(8 * c);
        if (k.away_with_cli) enable();  // what was raised first is taken first
      }
      delay_us(20);
    }
    EXPECT_EQ(rx.bytes, sent);
    EXPECT_EQ(rx.overruns, 0);
  }
}

TEST(Uart8250, AnUnreadCharacterIsOverrunByTheNextAndErrorsClearOnRead) {
  PeerMachine pm;
  pm.peer().far().Send(std::string_view("ab"));
  delay(3);
  EXPECT_EQ(In(U::kLsr) & (U::kLsrDataReady | U::kLsrOverrun), U::kLsrDataReady | U::kLsrOverrun);
  EXPECT_EQ(In(U::kLsr) & U::kLsrOverrun, 0);
  EXPECT_EQ(In(U::kRbr), 'b');
  pm.peer().far().Send(LineByte{'c', true, false, false});
  pm.peer().far().SendBreak();
  delay(2);
  EXPECT_EQ(In(U::kLsr) & U::kLsrParityError, U::kLsrParityError);
  EXPECT_EQ(In(U::kRbr), 'c');
  delay(2);
  EXPECT_EQ(In(U::kLsr) & U::kLsrBreak, U::kLsrBreak);
  EXPECT_EQ(In(U::kRbr), 0);
}

TEST(Uart8250, InterruptIdentificationInPriorityOrderEachClearedByItsOwnRead) {
  PeerMachine pm;
  Uart8250& uart = *FindUart(pm.machine(), 1);
  Out(U::kMcr, U::kMcrOut2);
  pm.peer().far().Send(LineByte{'p', true, false, false});
  delay(2);
  pm.peer().far().SetModemStatus({true, false, false, false});
  Out(U::kIer, 0x0F);  // THR is empty: the transmitter interrupt is pending at once
  EXPECT_TRUE(uart.interrupt_line());
  EXPECT_EQ(In(U::kIir), U::kIirLineStatus);
  (void)In(U::kLsr);
  EXPECT_EQ(In(U::kIir), U::kIirReceivedData);
  (void)In(U::kRbr);
  EXPECT_EQ(In(U::kIir), U::kIirTransmitterEmpty);
  EXPECT_EQ(In(U::kIir), U::kIirModemStatus);  // reading it as the source cleared THRE
  EXPECT_EQ(In(U::kMsr), U::kMsrCts | U::kMsrDeltaCts);
  EXPECT_EQ(In(U::kIir), U::kIirNoInterrupt);
  EXPECT_FALSE(uart.interrupt_line());
  // Writing THR clears a pending transmitter interrupt too; it returns once THR empties.
  Out(U::kIer, 0);
  Out(U::kIer, U::kIerTransmitterEmpty);
  Out(U::kThr, 'z');
  EXPECT_EQ(In(U::kIir), U::kIirTransmitterEmpty);  // 'z' moved on to the shift register
}

TEST(Uart8250, Out2GatesTheInterruptOntoThe8259) {
  PeerMachine pm;
  Machine& m = pm.machine();
  disable();
  Out(U::kIer, U::kIerReceivedData);
  pm.peer().far().Send('q');
  delay(2);
  EXPECT_EQ(m.pic().irr() & 0x10, 0);
  Out(U::kMcr, U::kMcrOut2);
  EXPECT_EQ(m.pic().irr() & 0x10, 0x10);
  Out(U::kMcr, U::kMcrOut2 | U::kMcrLoop);  // loopback holds OUT2 inactive
  EXPECT_EQ(m.pic().irr() & 0x10, 0);
  enable();
}

TEST(Uart8250, SevenDataBitsMaskBothDirections) {
  PeerMachine pm;
  Out(U::kLcr, 0x1A);  // 7E1
  Out(U::kThr, 0xC1);
  pm.peer().far().Send(0xE2);
  delay(3);
  ASSERT_EQ(pm.peer().bytes.size(), 1u);
  EXPECT_EQ(pm.peer().bytes[0].value, 0x41);
  EXPECT_EQ(In(U::kRbr), 0x62);
}

TEST(Uart8250, LoopbackWiresTransmitterAndModemOutputsBack) {
  PeerMachine pm;
  Out(U::kMcr, U::kMcrLoop | U::kMcrDtr | U::kMcrRts);
  EXPECT_TRUE(pm.peer().modem.empty() || !pm.peer().modem.back().dtr);
  EXPECT_EQ(In(U::kMsr) & 0xF0, U::kMsrCts | U::kMsrDsr);
  Out(U::kThr, 'L');
  delay(2);
  EXPECT_TRUE(pm.peer().bytes.empty());
  EXPECT_EQ(In(U::kRbr), 'L');
  Out(U::kMcr, U::kMcrDtr | U::kMcrRts);
  EXPECT_EQ(pm.peer().modem.back(), (ModemControl{true, true}));
}

TEST(Uart8250, BreakGoesToTheLineWithoutDisturbingTheFormat) {
  PeerMachine pm;
  const std::size_t formats = pm.peer().settings.size();
  Out(U::kLcr, U::kLcrBreak);  // a bare 0x40, as the driver writes it
  const Nanos on = pm.clock().Now();
  delay(250);
  Out(U::kLcr, 0x03);
  const Nanos off = pm.clock().Now();
  ASSERT_EQ(pm.peer().breaks.size(), 2u);
  EXPECT_TRUE(pm.peer().breaks[0].on);
  EXPECT_EQ(pm.peer().breaks[0].when, on);
  EXPECT_FALSE(pm.peer().breaks[1].on);
  EXPECT_EQ(pm.peer().breaks[1].when, off);
  EXPECT_EQ(pm.peer().settings.size(), formats);
}

TEST(Uart8250, LineStatusReadCostsThreeMicroseconds) {
  PeerMachine pm;
  Nanos t = pm.clock().Now();
  (void)In(U::kLsr);
  EXPECT_EQ(pm.clock().Now() - t, U::kLineStatusReadCost);
  t = pm.clock().Now();
  (void)In(U::kIir);
  EXPECT_EQ(pm.clock().Now() - t, pm.machine().port_access_cost());
}

}  // namespace
}  // namespace pc
