// The instrument on a UART of the simulated PC, through the port bus, and its entry in
// the machine description.
#include <gtest/gtest.h>

#include "platform/instrument/instrument_peer.h"
#include "platform/io.h"
#include "platform/machine.h"
#include "platform/uart/uart8250.h"
#include "platform/uart/uarts.h"

namespace pc::instrument {
namespace {

constexpr std::uint16_t kCom1 = 0x3F8;

// What the PC read. A character with a framing error is counted and still added to the text.
struct Received {
  std::string text;
  int framing_errors = 0;
};

// Polls COM1's line status for `ms` milliseconds and takes every character.
Received Poll(unsigned ms) {
  // Ten looks per millisecond are enough at 19200, where a character takes about 520 us. The loop
  // runs its full time even when the line falls quiet, so an empty text means silence for the
  // whole period.
  Received r;
  for (unsigned t = 0; t < ms * 10; ++t) {
    // The status is read once and kept, since reading this register on an 8250 clears its error
    // bits: a second read for the framing error would find it gone.
    const std::uint8_t lsr = inportb(kCom1 + Uart8250::kLsr);
    if (lsr & Uart8250::kLsrDataReady) {
      if (lsr & Uart8250::kLsrFramingError) ++r.framing_errors;
      r.text += static_cast<char>(inportb(kCom1 + Uart8250::kRbr));
    }
    delay_us(100);
  }
  return r;
}

void SetBaud(long baud) {
  const auto divisor = static_cast<std::uint16_t>(115200 / baud);
  // With the divisor latch bit set, the two offsets written next hold the divisor instead of data
  // and interrupt enables. 19200 gives 6 and 9600 gives 12. The closing 0x03 switches them back
  // and sets 8 data bits, no parity, one stop bit.
  outportb(kCom1 + Uart8250::kLcr, Uart8250::kLcrDlab);
  outportb(kCom1 + Uart8250::kDll, static_cast<std::uint8_t>(divisor));
  outportb(kCom1 + Uart8250::kDlm, static_cast<std::uint8_t>(divisor >> 8));
  outportb(kCom1 + Uart8250::kLcr, 0x03);
}

void Send(std::string_view text) {
  for (char c : text) {
    // Writing before the holding register is empty would overwrite the character waiting there.
    // The function returns with the last character handed over but not yet sent, so callers must
    // let time pass before they change the rate.
    while (!(inportb(kCom1 + Uart8250::kLsr) & Uart8250::kLsrThrEmpty)) {
    }
    outportb(kCom1 + Uart8250::kThr, static_cast<std::uint8_t>(c));
  }
}

TEST(InstrumentPeerTest, ABreakOnTheUartWakesItAndAWrongRateArrivesAsFramingErrors) {
  MachineScope scope(MachineDescription::Parse("com1 peer=instrument baud=19200 files=2\n", nullptr));
  // Ports are numbered from 1 here, and a port with no instrument in the description gives a null
  // pointer.
  RecorderInstrument* inst = FindInstrument(scope.machine(), 1);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(FindInstrument(scope.machine(), 2), nullptr);
  EXPECT_EQ(inst->card().files().size(), 2u);

  SetBaud(19200);
  // The break bit keeps the line low until the register is written again without it, here after
  // half a second.
  outportb(kCom1 + Uart8250::kLcr, 0x03 | Uart8250::kLcrBreak);
  delay(500);
  outportb(kCom1 + Uart8250::kLcr, 0x03);
  Received banner = Poll(400);
  EXPECT_EQ(banner.framing_errors, 0);
  ASSERT_FALSE(banner.text.empty());
  EXPECT_EQ(banner.text.back(), '>');

  Send("Ver\r");
  Received reply = Poll(100);
  EXPECT_EQ(reply.text.substr(0, 10), "Ver\r\nJEX  ");

  // At 9600 the PC's characters are noise to it, and its own arrive garbled.
  SetBaud(9600);
  Send("Ver\r");
  EXPECT_EQ(Poll(100).text, "");
  // One for each of 'V', 'e', 'r' and the carriage return. Since they are dropped before the
  // command interpreter, the BAUD line that follows starts on an empty line.
  EXPECT_EQ(inst->counters().noise, 4);
  SetBaud(19200);
  Send("BAUD 0 57600\r");
  // 13 characters at 19200 take about 7 ms, and Send returns before the last has left. The pause
  // lets the command arrive and be answered.
  delay(20);
  SetBaud(19200);
  Received after = Poll(100);
  // The PC stays at 19200 while the instrument has moved to 57600. The number of errors is left
  // open, as characters that came during the pause were not taken one by one.
  EXPECT_GT(after.framing_errors, 0);  // the prompt, sent at 57600
}

TEST(InstrumentPeerTest, SettingsOfTheEntry) {
  struct Case {
    const char* entry;
    const char* error;  // "" when it reads
  } cases[] = {
      {"com1 peer=instrument", ""},
      {"com1 peer=instrument baud=115200 system=QOR version=4.1 wake=byte banner-delay=2500", ""},
      {"com1 peer=instrument files=A:10,LONGNAME0001:0 seed=9 date=1999-12-28 capacity=1000", ""},
      {"com1 peer=instrument fault=corrupt:3,drop:*:0.25,delay:2:500:3,length:1:2,lost-ack:4:2", ""},
      {"com1 peer=instrument fault=slow-echo:20,no-prompt,bad-names,wild-dates,wild-sizes fault-on=download", ""},
      {"com1 peer=instrument baud=9601", "line 1: com1: instrument: baud must be 1200 to 115200, not 9601"},
      {"com1 peer=instrument wake=never", "line 1: com1: instrument: wake must be break or byte, not never"},
      {"com1 peer=instrument files=A:10,B", "line 1: com1: instrument: files must be a count or NAME:SIZE"},
      {"com1 peer=instrument files=THIRTEENCHARS:10", "line 1: com1: instrument: files must be"},
      {"com1 peer=instrument fault=corrupt", "line 1: com1: instrument: corrupt needs a packet number"},
      {"com1 peer=instrument fault=corrupt:*:2", "line 1: com1: instrument: corrupt:*:R needs a rate"},
      {"com1 peer=instrument fault=lost-ack:*:0.5", "line 1: com1: instrument: lost-ack names one packet"},
      {"com1 peer=instrument fault=length:2", "line 1: com1: instrument: length needs a length field"},
      {"com1 peer=instrument fault=corrupt:2:1:9", "line 1: com1: instrument: too many values"},
      {"com1 peer=instrument fault=melt", "line 1: com1: instrument: unknown fault \"melt\""},
      {"com1 peer=instrument colour=red", "line 1: com1: instrument: unknown option colour"},
  };
  for (const Case& c : cases) {
    const MachineDescription d = MachineDescription::Parse(c.entry, nullptr);
    std::string error;
    const auto s = ParseInstrumentSettings(d.entries().front(), &error);
    // An empty expected error means the entry must give settings; any other means it must give
    // none.
    EXPECT_EQ(s.has_value(), *c.error == '\0') << c.entry << ": " << error;
    // The expected text has only to begin the message, so a case may stop short of its tail. An
    // empty one matches anything, which leaves accepted entries to the check above.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  const MachineDescription d = MachineDescription::Parse(
      "com2 peer=instrument files=A:10,B:20 fault=delay:2:500:3,drop:*:0.25\n", nullptr);
  // The error pointer may be null when the caller does not want the message.
  const auto s = ParseInstrumentSettings(d.entries().front(), nullptr);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->files.size(), 2u);
  EXPECT_EQ(s->files[1].name, "B");
  EXPECT_EQ(s->files[1].size, 20);
  ASSERT_EQ(s->packet_faults.size(), 2u);
  EXPECT_EQ(s->packet_faults[0].packet, 2);
  EXPECT_EQ(s->packet_faults[0].delay, 500 * kMilli);
  EXPECT_EQ(s->packet_faults[0].sends, 3);
  // The '*' of drop:*:0.25 is stored as packet 0, which is free because packets count from 1. The
  // rate 0.25 is exact in binary, so it can be compared for equality.
  EXPECT_EQ(s->packet_faults[1].packet, 0);
  EXPECT_EQ(s->packet_faults[1].rate, 0.25);
}

TEST(InstrumentPeerDeathTest, ABadEntryEndsTheProgramWithItsLine) {
  EXPECT_EXIT(
      {
        MachineScope scope(MachineDescription::Parse("\ncom3 peer=instrument baud=7\n", nullptr));
      },
      ::testing::ExitedWithCode(1), "machine description: line 2: com3: instrument: baud must be");
}

}  // namespace
}  // namespace pc::instrument
