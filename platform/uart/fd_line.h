// Lines on a host file descriptor (a serial device, a pseudo-terminal): the descriptor
// is non-blocking, polled by the UART every millisecond of machine time and taken one
// character per character time; bytes to send wait in a queue when the host cannot take
// them yet. TtySystem is the set of host calls they make, so that tests can watch the
// calls and make them fail.
#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "platform/uart/serial_line.h"

namespace pc {

class TtySystem {
 public:
  virtual ~TtySystem() = default;
  // The host's own calls.
  static TtySystem& Host();

  virtual int Open(const char* path, int flags);
  virtual int Close(int fd);
  virtual long Read(int fd, void* buffer, std::size_t size);
  virtual long Write(int fd, const void* data, std::size_t size);
  virtual int GetAttr(int fd, termios* settings);
  virtual int SetAttr(int fd, const termios* settings);  // TCSANOW
  // TIOCSBRK, TIOCCBRK (no argument), TIOCMBIS, TIOCMBIC, TIOCMGET (a modem-bit word).
  virtual int Ioctl(int fd, unsigned long request, int* bits);
};

class FdLine : public SerialLine {
 public:
  static constexpr Nanos kPollInterval = kMilli;
  // Bytes that may wait for the host to take them; beyond that they are dropped.
  static constexpr std::size_t kMaxOutputBacklog = 65536;

  ~FdLine() override;

  void Transmit(std::uint8_t byte) override;
  std::optional<LineByte> Receive() override;
  Nanos poll_interval() const override { return fd_ >= 0 ? kPollInterval : 0; }

  bool is_open() const { return fd_ >= 0; }
  std::size_t output_backlog() const { return out_.size(); }

 protected:
  FdLine(std::string label, TtySystem& sys) : SerialLine(std::move(label)), sys_(sys) {}

  // Turns the bytes a read gave into characters, appended to in_. Plain bytes here.
  virtual void Decode(const std::uint8_t* data, std::size_t size);
  // True when a failed read or write with `error` means that nobody is on the far end
  // (a pseudo-terminal whose other side is closed): nothing is reported then, and bytes
  // sent meanwhile are dropped, as on an unplugged cable.
  virtual bool IsHangUp(int error) const {
    (void)error;
    return false;
  }
  // Closes the descriptor, reporting a failure.
  void CloseDescriptor();

  TtySystem& sys_;
  int fd_ = -1;
  std::deque<LineByte> in_;

 private:
  void Flush();
  void Fill();

  std::deque<std::uint8_t> out_;
  bool hung_up_ = false;
  bool backlog_reported_ = false;
};

}  // namespace pc
