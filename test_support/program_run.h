// Runs a built program as a user runs it from a shell: in a given directory, with extra
// environment variables, standard input from a text, standard output and standard error
// captured, and optionally a limit on the size of each file it writes (a write beyond it
// fails as on a full disk).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/temp_dir.h"

namespace testsupport {

struct ProgramRun {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

struct ProgramOptions {
  std::vector<std::pair<std::string, std::string>> env;
  std::string stdin_text;
  long file_size_limit = -1;
};

// `pid_out`, when given, receives the child's id before the call waits for it; a
// `during` callback runs then, while the program runs.
template <class During>
ProgramRun RunProgramWith(const std::string& exe, const std::vector<std::string>& args,
                          const std::string& dir, const ProgramOptions& opt, During during) {
  const std::string in_path = dir + "/.stdin", out_path = dir + "/.stdout", err_path = dir + "/.stderr";
  {
    std::ofstream(in_path, std::ios::binary) << opt.stdin_text;
  }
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
    for (const auto& [name, value] : opt.env) ::setenv(name.c_str(), value.c_str(), 1);
    if (opt.file_size_limit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit lim{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(122);
  }
  during(err_path);
  ProgramRun r;
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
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
