#include "platform/process.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace pc {

namespace {
// The list outlives everything that registers in it: it is never destroyed, so an owner
// that unregisters from its own destructor during the static destruction at exit
// (whatever the order) finds it still there.
std::map<int, std::function<void()>>& Cleanups() {
  static auto* cleanups = new std::map<int, std::function<void()>>;
  return *cleanups;
}
int g_next_token = 1;
}  // namespace

int RegisterCleanup(std::function<void()> fn) {
  const int token = g_next_token++;
  Cleanups().emplace(token, std::move(fn));
  return token;
}

void UnregisterCleanup(int token) { Cleanups().erase(token); }

void RunCleanups() {
  auto& c = Cleanups();
  while (!c.empty()) {
    auto node = c.extract(std::prev(c.end()));
    node.mapped()();
  }
}

void Exit(int status) {
  RunCleanups();
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace pc
