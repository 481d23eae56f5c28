// The far end of TTYLINK's COM1 for tests of the program as it runs: the program's COM1
// is a pseudo-terminal (PCSIM_COM1=pty), whose other end, named on its standard error,
// the test opens: it reads what the program sends and writes what it receives.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "test_support/fd_read.h"

namespace ttytest {

class ComPty {
 public:
  static constexpr const char* kEnv = "PCSIM_COM1=pty";
  static constexpr const char* kNamed = "COM1: pseudo-terminal ";

  ComPty() = default;
  ~ComPty() {
    if (master_ >= 0) close(master_);
  }
  ComPty(const ComPty&) = delete;
  ComPty& operator=(const ComPty&) = delete;

  // Opens the far end that `program_output` names; false when it names none yet or it
  // does not open.
  bool Attach(const std::string& program_output) {
    const std::size_t at = program_output.find(kNamed);
    if (at == std::string::npos) return false;
    const std::size_t from = at + std::string(kNamed).size();
    const std::size_t end = program_output.find_first_of("\r\n", from);
    if (end == std::string::npos) return false;
    master_ = open(program_output.substr(from, end - from).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return false;
    termios t{};
    tcgetattr(master_, &t);
    cfmakeraw(&t);
    tcsetattr(master_, TCSANOW, &t);
    return true;
  }
  bool attached() const { return master_ >= 0; }

  // Writes all of `bytes`; false when the master stops taking them for `seconds`.
  bool Send(const std::string& bytes, double seconds = 20) {
    std::size_t done = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (done < bytes.size() && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLOUT, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    return done == bytes.size();
  }
  // Reads until `n` bytes have come or `seconds` have passed.
  std::string Receive(std::size_t n, double seconds = 20) { return testsupport::ReadUpTo(master_, n, seconds); }

 private:
  int master_ = -1;
};

}  // namespace ttytest
