// Runs a built program as a user runs it from a shell: in a given directory, with
// variables added to its environment ("NAME=VALUE", e.g. PCSIM_KEYS for scripted keys),
// its standard input from a text, its standard output and standard error captured, and
// optionally a limit on the size of each file it writes, as a full disk imposes (a write
// past it fails) or as a kill in mid-write does (SIGXFSZ ends the program, without a core
// file). A program that hangs is ended after two minutes, and the test fails instead of
// waiting for ever. Programs on a terminal: test_support/pty_session.h.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support/program_exec.h"
#include "test_support/temp_dir.h"

namespace testsupport {

struct ProgramRun {
  int status = -1;      // exit status, or -1 when the program did not exit normally
  std::string console;  // everything it wrote to its standard output
  std::string errors;   // everything it wrote to its standard error
  int signal = 0;       // the signal that ended it, else 0
};

enum class SizeLimit { kWriteFails, kEndsTheProgram };

struct ProgramOptions {
  std::vector<std::string> env;    // "NAME=VALUE", added to its environment
  std::string stdin_text = "\n";   // its standard input: by default one Enter
  long file_size_limit = -1;       // bytes a file it writes may hold; -1: no limit
  SizeLimit at_limit = SizeLimit::kWriteFails;
};

// `during` runs once the program has started, while it runs, with the path of the file
// that collects its standard error.
template <class During>
ProgramRun RunProgramWith(const std::string& exe, const std::vector<std::string>& args,
                          const std::string& dir, const ProgramOptions& opt, During during) {
  const std::string in_path = dir + "/.stdin";
  const std::string out_path = dir + "/.stdout";
  const std::string err_path = dir + "/.stderr";
  WriteFile(in_path, opt.stdin_text);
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
    ::alarm(120);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    if (opt.file_size_limit >= 0) {
      // A write past the limit fails with EFBIG, or its signal ends the program.
      ::signal(SIGXFSZ, opt.at_limit == SizeLimit::kWriteFails ? SIG_IGN : SIG_DFL);
      rlimit lim{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ExecProgram(exe, args, opt.env);
  }
  during(err_path);
  ProgramRun r;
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

inline ProgramRun RunProgram(const std::string& exe, const std::vector<std::string>& args,
                             const std::string& dir, const ProgramOptions& opt = {}) {
  return RunProgramWith(exe, args, dir, opt, [](const std::string&) {});
}

}  // namespace testsupport
