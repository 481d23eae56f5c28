// The last step of starting a built program in a child process: variables added to its
// environment, its arguments, the program itself in place of the child. Shared by the
// runners of whole programs (program_run.h, pty_session.h).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

// Adds `env` ("NAME=VALUE") to the environment and executes `exe` with `args`; a program
// that cannot be executed ends the child with status `failure_status`. Call only in a
// child after fork: it never returns.
[[noreturn]] inline void ExecProgram(const std::string& exe, const std::vector<std::string>& args,
                                     const std::vector<std::string>& env = {}, int failure_status = 122) {
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(exe.c_str(), argv.data());
  ::_exit(failure_status);
}

}  // namespace testsupport
