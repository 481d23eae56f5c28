/*
 * Polls a terminal descriptor and feeds its bytes to the decoder, which holds back an unfinished
 * escape sequence. Once closed_ is set, Poll does nothing more.
 */
#include "platform/terminal_key_source.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace pc {

TerminalKeySource::TerminalKeySource(int fd) : fd_(fd), mode_(fd) {
  int waiting = 0;
  if (mode_.active() && mode_.typed_ahead_has_lf_for_cr() && ioctl(fd, FIONREAD, &waiting) == 0) typed_ahead_ = waiting;
}

bool TerminalKeySource::ReadAvailable(int timeout_ms, std::vector<std::uint16_t>& keys) {
  pollfd p{fd_, POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) closed_ = true;
    return false;
  }
  if (ready == 0) return false;
  if ((p.revents & POLLIN) == 0) {  // hung up or invalid
    closed_ = true;
    return false;
  }
  char buf[256];
  const ssize_t n = read(fd_, buf, sizeof buf);
  if (n <= 0) {
    if (n == 0 || (errno != EINTR && errno != EAGAIN)) closed_ = true;
    return false;
  }
  // The count carries over between reads: with 300 bytes typed ahead, a first read of 256 leaves
  // 44 to convert in the next.
  for (ssize_t i = 0; i < n && typed_ahead_ > 0; ++i, --typed_ahead_)
    if (buf[i] == '\n') buf[i] = '\r';
  decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), keys);
  return true;
}

void TerminalKeySource::Poll(std::vector<std::uint16_t>& keys) {
  if (!active() || closed_) return;
  while (ReadAvailable(0, keys)) {
  }
  // A held ESC may be a key or the start of a sequence; when nothing follows within kEscapeTimeMs,
  // Idle makes the decoder settle it.
  while (decoder_.Pending() && !closed_) {
    if (!ReadAvailable(kEscapeTimeMs, keys)) decoder_.Idle(keys);
  }
}

}  // namespace pc
