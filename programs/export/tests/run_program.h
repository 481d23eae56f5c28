// Runs a built program as a user does: in a directory of its own, with the given
// standard input, its standard output and standard error captured, (optionally) a limit
// on the size of the files it may write, as a full disk would impose, and (optionally)
// variables of its environment ("NAME=VALUE", e.g. PCSIM_KEYS for scripted keys); or on a
// pseudo-terminal, with keys typed and what it shows read back.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "programs/export/tests/temp_dir.h"

namespace fixture {

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  std::string console; // everything it wrote to its standard output
  std::string errors;  // everything it wrote to its standard error
};

inline RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                            const std::string& dir, const std::string& stdin_text = "\n",
                            long file_size_limit = -1,
                            const std::vector<std::string>& env = {}) {
  const std::string in_path = dir + "/.stdin";
  const std::string out_path = dir + "/.stdout";
  const std::string err_path = dir + "/.stderr";
  WriteFile(in_path, stdin_text);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(120);
    const int in = ::open(in_path.c_str(), O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) ::_exit(121);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
    ::alarm(120);  // a program that hangs is ended (and the test fails) instead of waiting for ever
    if (file_size_limit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit lim{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(122);
  }
  RunResult r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.console = ReadFile(out_path);
  r.errors = ReadFile(err_path);
  ::unlink(in_path.c_str());
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return r;
}

// Starts a program in `dir` with its standard input and output on the terminal `tty`
// (the slave side of a pseudo-terminal, which becomes its controlling terminal) and
// returns its process id. With a file size
// limit, a write past it ends the program with SIGXFSZ (and no core file).
inline pid_t StartOnTerminal(const std::string& exe, const std::vector<std::string>& args,
                             const std::string& dir, int tty, long file_size_limit = -1) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dir.c_str()) != 0) ::_exit(120);
  ::setsid();
  ::ioctl(tty, TIOCSCTTY, 0);
  ::dup2(tty, 0);
  ::dup2(tty, 1);
  ::alarm(120);
  rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  if (file_size_limit >= 0) {
    rlimit lim{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(exe.c_str(), argv.data());
  ::_exit(122);
}

// A pseudo-terminal for a program to run on (StartOnTerminal with slave()).
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0)
      slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~Pty() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  int slave() const { return slave_; }

  // What the program wrote, read until `want` shows (or 30 s pass, or the program has
  // closed the terminal).
  std::string ReadUntil(const std::string& want) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen_.find(want) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      seen_.append(buf, static_cast<std::size_t>(n));
    }
    return seen_;
  }
  void Type(const std::string& keys) { EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // Output to the terminal stops, as Ctrl-S stops it: a program writing there waits.
  void StopOutput() { ::tcflow(slave_, TCOOFF); }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string seen_;
};

}  // namespace fixture
