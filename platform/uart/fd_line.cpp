/*
 * Moves bytes between a UART and a non-blocking host descriptor. Transmit queues a byte and tries
 * to write at once; Receive first writes what still waits, then hands out one character, reading a
 * new chunk when none is left. Both directions share the hang-up flag: a read or write error that
 * IsHangUp recognises sets it, and only a later read clears it, so the line has to be polled for
 * sending to resume.
 */
#include "platform/uart/fd_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace pc {

TtySystem& TtySystem::Host() {
  // Never destroyed: lines owned by the machine that the environment built close their
  // devices after the static objects have gone.
  static TtySystem* host = new TtySystem;
  return *host;
}

int TtySystem::Open(const char* path, int flags) { return ::open(path, flags); }
int TtySystem::Close(int fd) { return ::close(fd); }
long TtySystem::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
long TtySystem::Write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int TtySystem::GetAttr(int fd, termios* settings) { return ::tcgetattr(fd, settings); }
int TtySystem::SetAttr(int fd, const termios* settings) { return ::tcsetattr(fd, TCSANOW, settings); }
int TtySystem::Ioctl(int fd, unsigned long request, int* bits) {
  return bits != nullptr ? ::ioctl(fd, request, bits) : ::ioctl(fd, request);
}

FdLine::~FdLine() { CloseDescriptor(); }

void FdLine::CloseDescriptor() {
  if (fd_ < 0) return;
  if (sys_.Close(fd_) != 0) ReportCallFailed("close", errno);
  // Forgotten even when close failed, so that the destructor does not close the same number again
  // after an earlier call.
  fd_ = -1;
}

void FdLine::Transmit(std::uint8_t byte) {
  if (fd_ < 0 || hung_up_) return;
  // A full queue refuses the new byte and keeps the older ones. This is reported once, until Flush
  // has emptied the queue and arms the report again.
  if (out_.size() >= kMaxOutputBacklog) {
    if (!backlog_reported_) ReportFailure("the far end takes nothing; bytes are dropped");
    backlog_reported_ = true;
    return;
  }
  out_.push_back(byte);
  Flush();
}

// Bytes leave the queue only once the host has taken them. With 300 waiting, the first write
// offers 256; if 100 are taken, the next offers the remaining 200.
void FdLine::Flush() {
  std::uint8_t chunk[256];
  while (!out_.empty()) {
    std::size_t n = 0;
    while (n < sizeof chunk && n < out_.size()) {
      chunk[n] = out_[n];
      ++n;
    }
    const long written = sys_.Write(fd_, chunk, n);
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EAGAIN || error == EWOULDBLOCK) return;  // the host is busy; try later
      if (IsHangUp(error)) {
        hung_up_ = true;
        out_.clear();
        return;
      }
      ReportCallFailed("write", error);
      // Dropped, so that the same bytes are not tried again at the next poll.
      out_.clear();
      return;
    }
    CallSucceeded("write");
    out_.erase(out_.begin(), out_.begin() + written);
  }
  backlog_reported_ = false;
}

void FdLine::Fill() {
  std::uint8_t chunk[256];
  for (;;) {
    const long got = sys_.Read(fd_, chunk, sizeof chunk);
    if (got > 0) {
      hung_up_ = false;
      CallSucceeded("read");
      Decode(chunk, static_cast<std::size_t>(got));
      return;
    }
    if (got == 0) return;  // nothing waiting
    const int error = errno;
    if (error == EINTR) continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      hung_up_ = false;  // someone holds the far end again
      CallSucceeded("read");
      return;
    }
    if (IsHangUp(error)) {
      hung_up_ = true;
      out_.clear();
      return;
    }
    ReportCallFailed("read", error);
    return;
  }
}

std::optional<LineByte> FdLine::Receive() {
  if (fd_ < 0) return std::nullopt;
  Flush();
  if (in_.empty()) Fill();
  // Asked again because the read may have given nothing, and an overriding Decode may append no
  // character.
  if (in_.empty()) return std::nullopt;
  const LineByte b = in_.front();
  in_.pop_front();
  return b;
}

void FdLine::Decode(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) in_.push_back(LineByte{data[i]});
}

}  // namespace pc
