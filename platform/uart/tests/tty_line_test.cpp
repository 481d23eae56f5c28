// The tty line driven through the slave side of a pseudo-terminal, which termios treats
// as a terminal: the settings land in the real termios, and the calls it makes go
// through a TtySystem that records them and can make one fail.
#include "platform/uart/tty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/machine.h"
#include "platform/uart/uart8250.h"
#include "test_support/fd_read.h"

namespace pc {
namespace {

// Stands between the line and the kernel: calls that go through the three overrides are recorded
// and then either failed or passed on to the real TtySystem. Opening the device and reading its
// settings are not overridden, so those always reach the kernel and leave no entry in calls.
class WatchedSystem : public TtySystem {
 public:
  struct Call {
    std::string name;
    Nanos when;
  };

  int SetAttr(int fd, const termios* t) override {
    // Stored before the hook decides, so asked holds the wanted settings even when the call is
    // made to fail or the device takes only part of them.
    asked = *t;
    return Hook("tcsetattr") ? -1 : TtySystem::SetAttr(fd, t);
  }
  long Write(int fd, const void* data, std::size_t n) override {
    return Hook("write") ? -1 : TtySystem::Write(fd, data, n);
  }
  int Ioctl(int fd, unsigned long request, int* bits) override {
    // Each request gets its own name so that a test can fail TIOCSBRK and still let TIOCCBRK
    // through. The break requests pass a null bits, so nothing here may read through it.
    const char* name = request == TIOCSBRK   ? "TIOCSBRK"
                       : request == TIOCCBRK ? "TIOCCBRK"
                       : request == TIOCMBIS ? "TIOCMBIS"
                       : request == TIOCMBIC ? "TIOCMBIC"
                       : request == TIOCMGET ? "TIOCMGET"
                                             : "ioctl";
    return Hook(name) ? -1 : TtySystem::Ioctl(fd, request, bits);
  }

  // In call order, failed calls included; when is the machine's time, or 0 if the line runs
  // without a machine.
  std::vector<Call> calls;
  termios asked{};   // the settings last passed to tcsetattr
  std::string fail;  // the call to fail, with EIO
  int fail_errno = EIO;

 private:
  // Records the call, then returns true if it is to fail. errno is set last because the caller
  // reads it right after the -1, and the push_back before it may allocate and disturb it.
  bool Hook(const std::string& name) {
    Machine* m = Machine::CurrentOrNull();
    calls.push_back({name, m ? m->clock().Now() : 0});
    if (name != fail) return false;
    errno = fail_errno;
    return true;
  }
};

// A pseudo-terminal whose master the test holds; the line under test opens the slave.
class Pty {
 public:
  // The master is non-blocking, so a read with nothing waiting returns instead of hanging the
  // test. The checks are EXPECT because ASSERT cannot return from a constructor.
  Pty() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    char name[128];
    EXPECT_EQ(ptsname_r(master, name, sizeof name), 0);
    slave = name;
  }
  ~Pty() { close(master); }
  termios Settings() const {
    termios t{};
    EXPECT_EQ(tcgetattr(master, &t), 0);  // on Linux the master reads the slave's termios
    return t;
  }
  std::string Read(std::size_t n) const { return testsupport::ReadUpTo(master, n); }

  int master = -1;
  std::string slave;
};

// Polls for up to n characters, sleeping 500 us whenever none is there: at least 200 ms in all
// before it gives up. It may return fewer, so callers check the size before indexing. A received
// character uses up a try too, which limits n to 400.
std::vector<LineByte> ReceiveSome(TtyLine& line, std::size_t n) {
  std::vector<LineByte> got;
  for (int tries = 0; tries < 400 && got.size() < n; ++tries) {
    if (auto b = line.Receive()) {
      got.push_back(*b);
    } else {
      usleep(500);
    }
  }
  return got;
}

TEST(TtyLine, FormatAndSpeedGoToTermiosAndAFormatTheDeviceRefusesIsReported) {
  Pty pty;
  const termios original = pty.Settings();
  // A fresh terminal is in canonical mode, which Configure turns off; without this the restore
  // check at the end could pass with nothing restored.
  ASSERT_TRUE(original.c_lflag & ICANON);
  // The first setting is the divisor of 115200: 12 gives 9600 baud, 384 gives 300, 3 gives 38400.
  struct Case {
    LineSettings s;
    speed_t speed;
    tcflag_t size, parity;
    bool two_stop;
  } cases[] = {
      {{12, 8, Parity::kNone, 1}, B9600, CS8, 0, false},
      {{96, 7, Parity::kEven, 2}, B1200, CS7, PARENB, true},
      {{384, 7, Parity::kOdd, 1}, B300, CS7, PARENB | PARODD, false},
      {{3, 7, Parity::kMark, 1}, B38400, CS7, PARENB | PARODD | CMSPAR, false},
      {{1, 8, Parity::kSpace, 2}, B115200, CS8, PARENB | CMSPAR, true},
      {{6, 8, Parity::kNone, 2}, B19200, CS8, 0, true},
  };
  {
    // The block ends the line's life before the settings are read back below. sys is declared
    // first so that it outlives the line, whose destructor still calls it.
    WatchedSystem sys;
    TtyLine line("COM2", pty.slave, sys);
    ASSERT_TRUE(line.is_open());
    int failures = 0;
    for (const Case& c : cases) {
      line.Configure(c.s);
      // What the line asked for, not what the device kept: the pseudo-terminal drops 7 bits and
      // parity, so only the request can show that these were encoded correctly.
      const termios& a = sys.asked;
      EXPECT_EQ(cfgetospeed(&a), c.speed) << c.s.Describe();
      EXPECT_EQ(cfgetispeed(&a), c.speed) << c.s.Describe();
      EXPECT_EQ(a.c_cflag & CSIZE, c.size) << c.s.Describe();
      EXPECT_EQ(a.c_cflag & (PARENB | PARODD | CMSPAR), c.parity) << c.s.Describe();
      EXPECT_EQ((a.c_cflag & CSTOPB) != 0, c.two_stop) << c.s.Describe();
      EXPECT_EQ((a.c_iflag & INPCK) != 0, c.parity != 0) << c.s.Describe();
      EXPECT_TRUE(a.c_iflag & PARMRK);
      EXPECT_TRUE(a.c_cflag & CLOCAL);
      EXPECT_FALSE(a.c_lflag & (ICANON | ECHO | ISIG));
      EXPECT_FALSE(a.c_iflag & (IXON | ICRNL | ISTRIP));
      EXPECT_FALSE(a.c_oflag & OPOST);
      // What the device holds now: a pseudo-terminal takes speed and stop bits, but
      // keeps 8 bits without parity, and the line says so instead of carrying on.
      const termios t = pty.Settings();
      EXPECT_EQ(cfgetospeed(&t), c.speed) << c.s.Describe();
      EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.two_stop) << c.s.Describe();
      // The second to fifth cases ask for 7 bits or parity, so failures ends at 4.
      if (c.size != CS8 || c.parity != 0) {
        ++failures;
        EXPECT_NE(line.last_failure().find("did not take " + c.s.Describe()), std::string::npos);
      }
      EXPECT_EQ(line.failure_count(), failures) << c.s.Describe();
    }
    // Adds exactly one failure: the 8N1 part is still applied and accepted, and Configure leaves
    // the speed out of its read-back when it has no code for it.
    line.Configure({7, 8, Parity::kNone, 1});  // 16457 baud: no host speed
    EXPECT_EQ(line.failure_count(), failures + 1);
    EXPECT_NE(line.last_failure().find("16457"), std::string::npos);
  }
  // The slave is closed by now, but the open master keeps the terminal and its settings alive.
  const termios back = pty.Settings();
  EXPECT_EQ(back.c_lflag, original.c_lflag);
  EXPECT_EQ(back.c_cflag, original.c_cflag);
  EXPECT_EQ(back.c_iflag, original.c_iflag);
}

TEST(TtyLine, BreakIsHeldFromTheFirstToTheLastMillisecondTheUartHoldsIt) {
  Pty pty;
  WatchedSystem sys;
  MachineScope scope({}, {2026, 6, 15, 12, 0, 0, 0}, false);
  // The UART owns the line, and its destruction can still call sys and read the machine's clock,
  // so both are declared before it.
  Uart8250 uart(scope.machine(), 0x3F8, 4, std::make_unique<TtyLine>("COM1", pty.slave, sys));
  // Setting up the UART already made calls; dropping them leaves the two break calls at indexes 0
  // and 1.
  sys.calls.clear();
  const int failures = uart.line().failure_count();  // the modem lines a pty refuses
  // Port 0x3FB is the line control register at base + 3. 0x40 sets the break bit alone, and 0x03
  // below clears it and selects 8N1. Just two recorded calls means that neither write led to a
  // tcsetattr.
  outportb(0x3FB, 0x40);
  const Nanos on = scope.clock().Now();
  delay(1000);
  outportb(0x3FB, 0x03);
  const Nanos off = scope.clock().Now();
  ASSERT_EQ(sys.calls.size(), 2u);
  EXPECT_EQ(sys.calls[0].name, "TIOCSBRK");
  EXPECT_EQ(sys.calls[0].when, on);
  EXPECT_EQ(sys.calls[1].name, "TIOCCBRK");
  EXPECT_EQ(sys.calls[1].when, off);
  EXPECT_GE(off - on, 1000 * kMilli);
  EXPECT_EQ(uart.line().failure_count(), failures);
}

TEST(TtyLine, ModemLineCallsThatTheDeviceRefusesAreReportedOnce) {
  Pty pty;  // a pseudo-terminal has no modem lines: the kernel refuses these calls
  WatchedSystem sys;
  TtyLine line("COM2", pty.slave, sys);
  // DTR on and RTS off need one call each, setting before clearing, so the last failure names
  // TIOCMBIC.
  line.SetModemControl({true, false});
  EXPECT_EQ(line.failure_count(), 2);  // TIOCMBIS for DTR, TIOCMBIC for RTS
  EXPECT_NE(line.last_failure().find("TIOCMBIC"), std::string::npos);
  // A refused TIOCMGET returns the last known status, which is still the default one here.
  EXPECT_EQ(line.modem_status(), ModemStatus{});
  EXPECT_EQ(line.modem_status(), ModemStatus{});
  EXPECT_EQ(line.failure_count(), 3);  // TIOCMGET, reported once
  EXPECT_NE(line.last_failure().find(std::strerror(ENOTTY)), std::string::npos);
}

TEST(TtyLine, AFailedCallIsReportedAndNotTakenAsDone) {
  Pty pty;
  WatchedSystem sys;
  TtyLine line("COM2", pty.slave, sys);
  // Leaves the device at 9600, the speed it must still have after the failed change to 1200.
  line.Configure({12, 8, Parity::kNone, 1});
  const termios before = pty.Settings();
  sys.fail = "tcsetattr";
  line.Configure({96, 7, Parity::kEven, 2});
  EXPECT_EQ(line.failure_count(), 1);
  EXPECT_NE(line.last_failure().find("tcsetattr: Input/output error"), std::string::npos);
  const termios after = pty.Settings();
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  sys.fail = "TIOCSBRK";
  // The break is not noted as on, so the destructor will not try to end it.
  line.SetBreak(true);
  EXPECT_EQ(line.failure_count(), 2);
  sys.fail = "write";
  line.Transmit('a');
  line.Transmit('b');
  EXPECT_EQ(line.failure_count(), 3);  // the same failure again is not repeated
  sys.fail.clear();
  line.Transmit('c');
  // The first byte out is c: the bytes whose write failed were dropped, not kept for a later try.
  EXPECT_EQ(pty.Read(1), "c");
}

TEST(TtyLine, BytesPassBothWaysAndAReceived0xFFIsData) {
  Pty pty;
  TtyLine line("COM2", pty.slave);
  // Has to come before the write: in canonical mode the bytes would wait for a newline.
  line.Configure({12, 8, Parity::kNone, 1});
  // The literal is split because "\xFFB" would be read as one hex escape. The line reads four
  // bytes, A FF FF B, and must return three characters.
  ASSERT_EQ(write(pty.master, "A\xFF" "B", 3), 3);  // PARMRK doubles the 0xFF
  const std::vector<LineByte> got = ReceiveSome(line, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].value, 'A');
  EXPECT_EQ(got[1].value, 0xFF);
  EXPECT_FALSE(got[1].parity_error || got[1].framing_error || got[1].is_break);
  EXPECT_EQ(got[2].value, 'B');
  line.Transmit('z');
  EXPECT_EQ(pty.Read(1), "z");
}

TEST(TtyLine, ADeviceThatCannotBeOpenedIsReportedAndActsUnconnected) {
  TtyLine line("COM2", "/nonexistent/ttyUSB9");
  EXPECT_FALSE(line.is_open());
  EXPECT_EQ(line.failure_count(), 1);
  EXPECT_NE(line.last_failure().find("open: No such file or directory"), std::string::npos);
  // With no descriptor these calls return early, so the count stays at the one failed open.
  line.Configure({});
  line.Transmit('x');
  line.SetBreak(true);
  EXPECT_FALSE(line.Receive().has_value());
  EXPECT_EQ(line.poll_interval(), 0);
  EXPECT_EQ(line.failure_count(), 1);
}

TEST(MarkedInputDecoder, UndoesTheKernelsMarksWhereverTheReadsSplitThem) {
  // Ten bytes for five characters: a; FF FF, a real 0xFF; FF 00 00, a break; FF 00 x, an x with an
  // error; b.
  const std::uint8_t input[] = {'a', 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 'x', 'b'};
  for (bool parity : {false, true}) {
    // Both ends are included, so an empty read is tried too. A split at 4 leaves a lone FF at the
    // end of the first read, which the decoder has to remember until the second.
    for (std::size_t split = 0; split <= sizeof input; ++split) {
      MarkedInputDecoder d;
      std::deque<LineByte> out;
      d.Feed(input, split, parity, out);
      d.Feed(input + split, sizeof input - split, parity, out);
      ASSERT_EQ(out.size(), 5u) << split;
      EXPECT_EQ(out[0].value, 'a');
      EXPECT_EQ(out[1].value, 0xFF);
      EXPECT_FALSE(out[1].is_break || out[1].parity_error || out[1].framing_error);
      EXPECT_TRUE(out[2].is_break);
      EXPECT_EQ(out[3].value, 'x');
      // The kernel marks both errors alike; whether parity is checked decides which one is
      // reported.
      EXPECT_EQ(out[3].parity_error, parity);
      EXPECT_EQ(out[3].framing_error, !parity);
      EXPECT_EQ(out[4].value, 'b');
    }
  }
}

}  // namespace
}  // namespace pc
