/*
 * Carries the instrument's bytes over a pseudo-terminal pair. Opening makes both ends and sets the
 * far one raw; the serving loop then hands arriving bytes to the instrument and lets the machine's
 * time pass when none wait. Bytes going out pass through one pending queue, emptied as far as the
 * kernel accepts them, both when a byte is added and on each idle pass of the loop.
 */
#include "platform/instrument/instrument_pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"

namespace pc::instrument {

namespace {

struct Speed {
  speed_t code;
  long baud;
};
constexpr Speed kSpeeds[] = {{B1200, 1200},   {B2400, 2400},   {B4800, 4800},   {B9600, 9600},
                             {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};

constexpr speed_t kUnsetSpeed = B50;

std::string Failed(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<InstrumentPty> InstrumentPty::Open(std::string* error) {
  // Non-blocking mode is what lets the serving loop go on running the machine when no byte has
  // arrived.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0) {
    if (error) *error = Failed("posix_openpt");
    return nullptr;
  }
  char name[128];
  int slave = -1;
  std::string why;
  if (grantpt(master) != 0) {
    why = Failed("grantpt");
  } else if (unlockpt(master) != 0) {
    why = Failed("unlockpt");
  } else if (int e = ptsname_r(master, name, sizeof name); e != 0) {
    // ptsname_r gives its error as the return value, while Failed reads errno, so the value is
    // copied there first.
    errno = e;
    why = Failed("ptsname_r");
  } else if ((slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    why = Failed("open");
  } else {
    termios t{};
    if (tcgetattr(slave, &t) != 0) {
      why = Failed("tcgetattr");
    } else {
      // Raw mode turns off echo and line editing; with echo on, the terminal would send the
      // instrument's own bytes back to it as input.
      cfmakeraw(&t);
      // A speed no instrument has marks the far end as one that set none.
      cfsetispeed(&t, kUnsetSpeed);
      cfsetospeed(&t, kUnsetSpeed);
      if (tcsetattr(slave, TCSANOW, &t) != 0) why = Failed("tcsetattr");
    }
  }
  // The error text was taken before these closes, which may change errno. A slave still at -1 was
  // never opened.
  if (!why.empty()) {
    if (slave >= 0) ::close(slave);
    ::close(master);
    if (error) *error = why;
    return nullptr;
  }
  return std::unique_ptr<InstrumentPty>(new InstrumentPty(master, slave, name));
}

InstrumentPty::~InstrumentPty() {
  ::close(slave_);
  ::close(master_);
}

void InstrumentPty::Put(std::uint8_t byte, bool garbled) {
  (void)garbled;  // a pseudo-terminal cannot mark a framing error; the byte is garbled already
  pending_ += static_cast<char>(byte);
  Flush();
}

void InstrumentPty::Flush() {
  while (!pending_.empty()) {
    const ssize_t n = ::write(master_, pending_.data(), pending_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // full (EAGAIN): later
    }
    // A write may take only part of the queue: if 3 of 10 bytes go, the other 7 stay in front of
    // anything added later, so the order holds.
    pending_.erase(0, static_cast<std::size_t>(n));
  }
}

std::optional<LineSettings> InstrumentPty::far_format() const {
  termios t{};
  if (tcgetattr(master_, &t) != 0) return std::nullopt;  // on Linux: the far end's settings
  const speed_t code = cfgetospeed(&t);
  for (const Speed& s : kSpeeds) {
    if (s.code != code) continue;
    LineSettings f;
    // The divisor counts down from 115200 baud: 9600 gives 12 and 115200 gives 1.
    f.divisor = static_cast<unsigned>(115200 / s.baud);
    const tcflag_t size = t.c_cflag & CSIZE;
    f.data_bits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    f.parity = (t.c_cflag & PARENB) ? ((t.c_cflag & PARODD) ? Parity::kOdd : Parity::kEven) : Parity::kNone;
    f.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    return f;
  }
  return std::nullopt;  // a speed no instrument has: bytes pass as they are
}

int InstrumentPty::Serve(Machine& machine, RecorderInstrument& instrument, const std::atomic<bool>& stop) {
  std::uint8_t buf[256];
  while (!stop.load()) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) instrument.Received(buf[i]);
      // Reads again at once, so all waiting input reaches the instrument before the loop flushes
      // and delays.
      continue;
    }
    // EIO is what Linux reports on the master while no process holds the far end open. It counts
    // as no input, like EAGAIN, and the loop goes on.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR && errno != EIO) {
      std::fprintf(stderr, "instrument: %s: %s\n", far_end_.c_str(), Failed("read").c_str());
      return 1;
    }
    Flush();
    machine.Delay(kMilli);
  }
  return 0;
}

}  // namespace pc::instrument
