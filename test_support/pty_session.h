// Runs a built program on a pseudo-terminal as a user at a terminal runs it: its standard
// input, output and error are the terminal; the test reads what it shows, types keys
// when a text has appeared, and gets its exit status and the terminal's settings before
// and after.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "test_support/program_exec.h"

namespace testsupport {

class PtySession {
 public:
  // Starts `exe` with `args` in directory `dir`, on a terminal of `columns` x `rows`,
  // with `env` ("NAME=value") added to the environment and PCSIM_CONSOLE and PCSIM_KEYS
  // removed from it.
  PtySession(const std::string& exe, const std::vector<std::string>& args, const std::string& dir = ".",
             const std::vector<std::string>& env = {}, int columns = 80, int rows = 30) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    tcgetattr(slave_, &before_);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      if (slave_ > 2) close(slave_);
      if (chdir(dir.c_str()) != 0) _exit(120);
      unsetenv("PCSIM_CONSOLE");
      unsetenv("PCSIM_KEYS");
      if (std::getenv("TERM") == nullptr) setenv("TERM", "xterm", 1);
      ExecProgram(exe, args, env);
    }
  }
  ~PtySession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads what the program shows until `text` has appeared after the last wait (true),
  // or it has ended or `seconds` have passed (false).
  bool WaitFor(const std::string& text, double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (shown_.find(text, seen_) != std::string::npos) {
        seen_ = shown_.find(text, seen_) + text.size();
        return true;
      }
      if (exited_ || std::chrono::steady_clock::now() > until) return false;
      Pump(50);
    }
  }
  // Waits until the program reads the terminal key by key (raw mode): what is typed
  // before that is taken by the terminal's line editing, as a user's early keys are.
  bool WaitForRawMode(double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      termios now{};
      if (tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
      if (exited_ || std::chrono::steady_clock::now() > until) return false;
      Pump(10);
    }
  }
  void Type(const std::string& keys) {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ADD_FAILURE();
  }
  // Waits for the end of the program; its exit status, 128 + the signal when a signal
  // ended it, -1 when it did not end within `seconds`.
  int Wait(double seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!exited_ && std::chrono::steady_clock::now() < until) Pump(50);
    if (!exited_) return -1;
    while (Pump(0)) {
    }
    return WIFEXITED(wstatus_) ? WEXITSTATUS(wstatus_) : 128 + WTERMSIG(wstatus_);
  }
  // Everything the program sent to the terminal.
  const std::string& shown() const { return shown_; }

  // The terminal's settings now are those it had before the program started.
  bool SettingsRestored() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
           now.c_cflag == before_.c_cflag && std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
  }

 private:
  // Reads what is there within `ms`; true when something came.
  bool Pump(int ms) {
    bool got = false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) > 0 && (p.revents & POLLIN) != 0) {
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        shown_.append(buf, static_cast<std::size_t>(n));
        got = true;
      }
    }
    if (!exited_ && waitpid(pid_, &wstatus_, WNOHANG) == pid_) exited_ = true;
    return got;
  }

  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  bool exited_ = false;
  int wstatus_ = 0;
  std::string shown_;
  std::size_t seen_ = 0;
};

}  // namespace testsupport
