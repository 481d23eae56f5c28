// Reading what a program or a device model sent to a descriptor the test holds (the far
// end of a pseudo-terminal, a pipe), without waiting for ever.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace testsupport {

// Reads up to `n` bytes from `fd`, waiting at most `seconds` in all; what came by then.
inline std::string ReadUpTo(int fd, std::size_t n, double seconds = 2) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char buf[64];
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r > 0) got.append(buf, static_cast<std::size_t>(r));
  }
  return got;
}

}  // namespace testsupport
