/*
 * Runs a serial line over a host terminal device: it sets raw mode, speed and format through
 * termios, drives break and modem lines through ioctl, and turns the kernel's marked input back
 * into characters with error flags. The constructor saves the device's settings and the destructor
 * puts them back. A negative fd_ means unconnected, and the public calls here then return at once.
 * Configure also sets parity_on_, which Decode passes to the decoder to tell parity errors from
 * framing errors.
 */
#include "platform/uart/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace pc {

// state_ is 0 for plain data, 1 after FF and 2 after FF 00. It outlives the call, so a mark may be
// split between two reads.
void MarkedInputDecoder::Feed(const std::uint8_t* data, std::size_t size, bool parity_on,
                              std::deque<LineByte>& out) {
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    switch (state_) {
      case 0:
        if (b == 0xFF) {
          state_ = 1;
        } else {
          out.push_back(LineByte{b});
        }
        break;
      case 1:
        if (b == 0x00) {
          state_ = 2;
        } else {  // 0xFF 0xFF; anything else cannot come, take both as data
          out.push_back(LineByte{0xFF});
          if (b != 0xFF) out.push_back(LineByte{b});
          state_ = 0;
        }
        break;
      default:
        // A zero character received with an error is marked with the same bytes as a break and
        // comes out as one.
        if (b == 0x00) {
          out.push_back(LineByte{0, false, false, true});
        } else {
          out.push_back(LineByte{b, parity_on, !parity_on, false});
        }
        state_ = 0;
        break;
    }
  }
}

namespace {

struct SpeedEntry {
  long baud;
  speed_t code;
};

constexpr SpeedEntry kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

}  // namespace

// Exact matches only: divisor 7 gives 16457 baud, which is not listed. B0 can stand for "none"
// because no entry uses it.
speed_t TtyLine::SpeedFor(long baud) {
  for (const SpeedEntry& e : kSpeeds)
    if (e.baud == baud) return e.code;
  return B0;
}

TtyLine::TtyLine(std::string label, std::string path, TtySystem& sys)
    : FdLine(std::move(label), sys), path_(std::move(path)) {
  // O_NOCTTY keeps the device from becoming the controlling terminal, and O_NONBLOCK keeps open
  // from waiting for a carrier.
  fd_ = sys_.Open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    ReportCallFailed("open", errno);
    return;
  }
  if (sys_.GetAttr(fd_, &original_) != 0) {
    ReportCallFailed("tcgetattr", errno);  // ENOTTY: not a serial device
    CloseDescriptor();
    return;
  }
  // Set only once original_ is filled, so the destructor never writes back empty settings.
  restore_ = true;
}

TtyLine::~TtyLine() {
  if (fd_ < 0) return;
  if (break_on_ && sys_.Ioctl(fd_, TIOCCBRK, nullptr) != 0) ReportCallFailed("TIOCCBRK", errno);
  if (restore_ && sys_.SetAttr(fd_, &original_) != 0) ReportCallFailed("tcsetattr", errno);
  CloseDescriptor();
}

void TtyLine::Configure(const LineSettings& s) {
  if (fd_ < 0) return;
  termios t{};
  if (sys_.GetAttr(fd_, &t) != 0) {
    ReportCallFailed("tcgetattr", errno);
    return;
  }
  CallSucceeded("tcgetattr");
  // Raw bytes both ways, no flow control, no modem hang-up; errors marked in the input.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | IGNPAR | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | IMAXBEL | INPCK);
  t.c_iflag |= PARMRK;
  if (s.parity != Parity::kNone) t.c_iflag |= INPCK;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // The size is a field, not separate flags: on Linux CS7 (0x20) ORed onto an old CS8 (0x30) would
  // stay CS8.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= CREAD | CLOCAL;
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  // Needs data_bits from 5 to 8, giving indexes 0 to 3.
  t.c_cflag |= kSizes[s.data_bits - 5];
  if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
  switch (s.parity) {
    case Parity::kNone: break;
    case Parity::kOdd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::kEven: t.c_cflag |= PARENB; break;
    case Parity::kMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::kSpace: t.c_cflag |= PARENB | CMSPAR; break;
  }
  // With both at zero a read returns at once with whatever is there.
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  const speed_t speed = SpeedFor(s.baud());
  // The format is still applied; t keeps the speed read from the device. Setting B0 itself would
  // mean hang up.
  if (speed == B0) {
    ReportFailure("the host has no speed of " + std::to_string(s.baud()) + " baud; the speed stays");
  } else if (cfsetispeed(&t, speed) != 0 || cfsetospeed(&t, speed) != 0) {
    ReportCallFailed("cfsetspeed", errno);
    return;
  }
  if (sys_.SetAttr(fd_, &t) != 0) {
    ReportCallFailed("tcsetattr", errno);
    return;
  }
  CallSucceeded("tcsetattr");
  // tcsetattr succeeds when any part was taken: read back what the device holds now.
  termios now{};
  if (sys_.GetAttr(fd_, &now) != 0) {
    ReportCallFailed("tcgetattr", errno);
    return;
  }
  // Only the format bits are compared, as a device may alter others.
  constexpr tcflag_t kFormat = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
  if ((now.c_cflag & kFormat) != (t.c_cflag & kFormat) ||
      (speed != B0 && cfgetospeed(&now) != speed)) {
    ReportFailure("the device did not take " + s.Describe());
    return;
  }
  // Reached only when the device confirmed the format; after a failure input is still decoded by
  // the previous parity setting.
  parity_on_ = s.parity != Parity::kNone;
}

void TtyLine::SetBreak(bool on) {
  if (fd_ < 0) return;
  const char* name = on ? "TIOCSBRK" : "TIOCCBRK";
  if (sys_.Ioctl(fd_, on ? TIOCSBRK : TIOCCBRK, nullptr) != 0) {
    ReportCallFailed(name, errno);
    return;
  }
  CallSucceeded(name);
  // Follows successful calls only, so the destructor ends a break just when one is held.
  break_on_ = on;
}

void TtyLine::ModemBits(unsigned long request, int bits, const char* name) {
  if (bits == 0) return;
  if (sys_.Ioctl(fd_, request, &bits) != 0) {
    ReportCallFailed(name, errno);
    return;
  }
  CallSucceeded(name);
}

void TtyLine::SetModemControl(ModemControl lines) {
  if (fd_ < 0) return;
  // Each line lands in exactly one mask: DTR on with RTS off gives on = TIOCM_DTR and off =
  // TIOCM_RTS. Setting and clearing by mask leaves the other modem bits alone.
  const int on = (lines.dtr ? TIOCM_DTR : 0) | (lines.rts ? TIOCM_RTS : 0);
  const int off = (lines.dtr ? 0 : TIOCM_DTR) | (lines.rts ? 0 : TIOCM_RTS);
  ModemBits(TIOCMBIS, on, "TIOCMBIS");
  ModemBits(TIOCMBIC, off, "TIOCMBIC");
}

ModemStatus TtyLine::modem_status() {
  if (fd_ < 0) return {};
  int bits = 0;
  if (sys_.Ioctl(fd_, TIOCMGET, &bits) != 0) {
    ReportCallFailed("TIOCMGET", errno);
    return last_status_;
  }
  CallSucceeded("TIOCMGET");
  last_status_.cts = bits & TIOCM_CTS;
  last_status_.dsr = bits & TIOCM_DSR;
  last_status_.ri = bits & TIOCM_RNG;
  last_status_.dcd = bits & TIOCM_CAR;
  return last_status_;
}

void TtyLine::Decode(const std::uint8_t* data, std::size_t size) {
  decoder_.Feed(data, size, parity_on_, in_);
}

}  // namespace pc
