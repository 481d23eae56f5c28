#include <cstdint>
#include <string>

#include "drivers/serial/tests/comm_fixture.h"

namespace {

struct Status {
  int open, in_progress, to_send, unread, wraps, overrun;
};

Status StatusOf(int com) {
  int s[6];
  GetCommPortStatus(com, s);
  return {s[0], s[1], s[2], s[3], s[4], s[5]};
}

TEST_F(CommTest, AFullReceiveRingDropsTheNewOrTheOldestByteAndFlagsTheOverrun) {
  struct Case {
    int overwrite;
    const char* kept;
  } cases[] = {{0, "123456789"}, {1, "3456789XY"}};
  for (const Case& c : cases) {
    ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, c.overwrite, 10, 10), 0);
    peer().far().Send(std::string_view("123456789"));
    pc::delay(12);
    EXPECT_EQ(StatusOf(1).unread, 9);  // a ring of 10 holds 9
    EXPECT_EQ(StatusOf(1).overrun, 0);
    peer().far().Send(std::string_view("XY"));
    pc::delay(3);
    const Status s = StatusOf(1);
    EXPECT_EQ(s.unread, 9) << c.overwrite;
    EXPECT_EQ(s.overrun, 1) << c.overwrite;
    EXPECT_EQ(StatusOf(1).overrun, 0);  // reading the status cleared it
    EXPECT_EQ(Drain(1, 9), c.kept);
    peer().far().Send(std::string_view("ab"));  // and the ring goes on normally
    EXPECT_EQ(Drain(1, 2), "ab");
    CloseCommPort(1);
  }
}

TEST_F(CommTest, ReadCommTakesAtMostWhatIsAskedAndCountsWraps) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 0, 10, 12), 0);
  std::string got;
  for (int round = 0; round < 5; ++round) {
    peer().far().Send(std::string_view("abcdefg"));
    pc::delay(10);
    char buf[8];
    EXPECT_EQ(ReadComm(1, buf, 3), 3);
    EXPECT_EQ(ReadComm(1, buf + 3, 0), 0);
    EXPECT_EQ(ReadComm(1, buf + 3, 8), 4);
    got.append(buf, 7);
  }
  EXPECT_EQ(got, "abcdefgabcdefgabcdefgabcdefgabcdefg");
  EXPECT_EQ(StatusOf(1).wraps, 35 / 12);
  EXPECT_EQ(StatusOf(1).overrun, 0);
}

TEST_F(CommTest, ReadCommNbytesTimesOutAfterItsIdlePollsKeepingWhatCame) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 1, 64, 64), 0);
  peer().far().Send(std::string_view("HALF!"));
  char buf[11] = {};
  const pc::Nanos t0 = now();
  EXPECT_EQ(ReadCommNbytes(1, buf, 10, 5000), 1);
  const pc::Nanos took = now() - t0;
  EXPECT_EQ(std::string(buf), "HALF!");
  EXPECT_GE(took, 5000 * pc::kMilli);
  EXPECT_LT(took, 5050 * pc::kMilli);  // each poll costs a few port accesses too

  peer().far().Send(std::string_view("0123456789"));
  std::fill(std::begin(buf), std::end(buf), 0);
  EXPECT_EQ(ReadCommNbytes(1, buf, 10, 5000), 0);
  EXPECT_EQ(std::string(buf), "0123456789");
  EXPECT_EQ(ReadCommNbytes(1, buf, 0, 5000), 0);
}

TEST_F(CommTest, ALongMessageArrivesWholeAndInOrderWithInterruptsAtEveryPoint) {
  machine().SetEagerEvents(true);
  peer().echo = true;
  ASSERT_EQ(OpenCommPort(1, 115200, 0, 8, 1, 0, 16, 64), 0);
  std::string message;
  std::uint32_t x = 12345;
  for (int i = 0; i < 3000; ++i) {
    x = x * 1103515245u + 12345u;
    message += static_cast<char>(x >> 24);
  }
  std::string echoed;
  char buf[64];
  std::size_t sent = 0;
  // A lost wake-up stalls the ring for good: bound the loop on the virtual clock, where
  // the whole message takes well under a second at this speed.
  const pc::Nanos deadline = now() + 2000 * pc::kMilli;
  while (sent < message.size() && now() < deadline) {
    sent += static_cast<std::size_t>(
        SendCommInt(1, message.data() + sent, static_cast<int>(message.size() - sent)));
    echoed.append(buf, static_cast<std::size_t>(ReadComm(1, buf, sizeof buf)));
  }
  echoed += Drain(1, message.size() - echoed.size(), 5000);
  EXPECT_EQ(peer().text(), message);
  EXPECT_EQ(echoed, message);
  const Status s = StatusOf(1);
  EXPECT_EQ(s.in_progress, 0);
  EXPECT_EQ(s.to_send, 0);
  EXPECT_EQ(s.overrun, 0);
}

TEST_F(CommTest, SendCommIntKeepsOneOrTwoRingPositionsFree) {
  ASSERT_EQ(OpenCommPort(1, 300, 0, 8, 1, 0, 10, 10), 0);
  const std::string text = "0123456789ABCDEFGHIJ";
  // An empty ring of 10 takes 9; the first goes to the UART at once, moving the read
  // position to the second place, where the limit is still the ring's last position.
  EXPECT_EQ(SendCommInt(1, text.data(), 20), 9);
  EXPECT_EQ(SendCommInt(1, text.data() + 9, 11), 0);
  pc::delay_us(10);  // the handler puts the second byte behind the first
  EXPECT_EQ(SendCommInt(1, text.data() + 9, 11), 1);
  EXPECT_EQ(SendCommInt(1, "", 0), 0);
  pc::delay(400);
  EXPECT_EQ(peer().text(), text.substr(0, 10));
  EXPECT_EQ(StatusOf(1).in_progress, 0);
}

TEST_F(CommTest, AnInterruptWithNothingPendingWritesNothingToTheUart) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 0, 64, 64), 0);
  ASSERT_EQ(SendCommInt(1, "ABC", 3), 3);
  pc::delay_us(10);  // A is on the line, the handler has put B in THR
  ASSERT_EQ(uart().lsr() & pc::Uart8250::kLsrThrEmpty, 0);
  const pc::InterruptVector v = pc::getvect(12);
  pc::disable();
  v.handler(v.context);  // a stray entry: IIR says nothing is pending
  pc::enable();
  pc::delay(10);
  EXPECT_EQ(peer().text(), "ABC");
  EXPECT_EQ(StatusOf(1).in_progress, 0);
}

TEST_F(CommTest, ResetEmptiesBothRingsAndANewTransmissionStarts) {
  ASSERT_EQ(OpenCommPort(1, 9600, 0, 8, 1, 0, 128, 64), 0);
  const std::string many(100, '.');
  ASSERT_EQ(SendCommInt(1, many.data(), 100), 100);
  peer().far().Send(std::string_view("zz"));
  pc::delay(5);
  ResetCommPort(1);
  const Status s = StatusOf(1);
  EXPECT_EQ(s.to_send, 0);
  EXPECT_EQ(s.unread, 0);
  EXPECT_EQ(s.in_progress, 0);
  EXPECT_EQ(s.wraps, 0);
  ASSERT_EQ(SendCommInt(1, "new", 3), 3);
  pc::delay(20);
  const std::string got = peer().text();
  EXPECT_LT(got.size(), 12u);
  EXPECT_EQ(got.substr(got.size() - 3), "new");
  EXPECT_EQ(StatusOf(1).in_progress, 0);
}

TEST_F(CommTest, PolledSendingKeepsUpWithTheSlowestFormat) {
  // 300 baud, 8 data bits, mark parity, 2 stop bits: 12 bits, 40 ms a character, against
  // MaxByteDelay + 1 = 16003 polls of the line status.
  ASSERT_EQ(OpenCommPort(1, 300, 3, 8, 2, 0, 64, 64), 0);
  const pc::Nanos t0 = now();
  EXPECT_EQ(SendComm(1, "hello", 5), 5);
  pc::delay(100);
  EXPECT_EQ(peer().text(), "hello");
  EXPECT_GE(now() - t0, 5 * 40 * pc::kMilli);
  EXPECT_EQ(peer().settings.back().Describe(), "300 8M2");
}

}  // namespace
