// Runs a built program as a user does: in a directory of its own, with the given
// standard input, its standard output and standard error captured, (optionally) a limit
// on the size of the files it may write, as a full disk would impose (a write past it
// fails) or as a kill in mid-write does (SIGXFSZ ends the program, without a core file),
// and (optionally) variables of its environment ("NAME=VALUE", e.g. PCSIM_KEYS for
// scripted keys). Programs on a terminal: test_support/pty_session.h.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "programs/export/tests/temp_dir.h"

namespace fixture {

struct RunResult {
  int status = -1;     // exit status, or -1 when the program did not exit normally
  std::string console; // everything it wrote to its standard output
  std::string errors;  // everything it wrote to its standard error
  int signal = 0;      // the signal that ended it, else 0
};

enum class SizeLimit { kWriteFails, kEndsTheProgram };

inline RunResult RunProgram(const std::string& exe, const std::vector<std::string>& args,
                            const std::string& dir, const std::string& stdin_text = "\n",
                            long file_size_limit = -1,
                            const std::vector<std::string>& env = {},
                            SizeLimit limit = SizeLimit::kWriteFails) {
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
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (file_size_limit >= 0) {
      // A write past the limit fails with EFBIG, or its signal ends the program.
      ::signal(SIGXFSZ, limit == SizeLimit::kWriteFails ? SIG_IGN : SIG_DFL);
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
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  r.console = ReadFile(out_path);
  r.errors = ReadFile(err_path);
  ::unlink(in_path.c_str());
  ::unlink(out_path.c_str());
  ::unlink(err_path.c_str());
  return r;
}

}  // namespace fixture
