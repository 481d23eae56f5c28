// Ways out of a program. Programs register what must be closed on every way out (the
// analog board's vector, a serial port, the terminal's mode); Exit runs those, last
// registered first, before ending the process.
#pragma once

#include <functional>

namespace pc {

// Returns a token for UnregisterCleanup.
int RegisterCleanup(std::function<void()> fn);
void UnregisterCleanup(int token);
// Runs every registered cleanup once, newest first, and forgets them.
void RunCleanups();
// RunCleanups, then ends the process with `status`.
[[noreturn]] void Exit(int status);

// Exit status of a program whose scripted keys ran out while it waited for a key.
constexpr int kKeyScriptExhausted = 86;

}  // namespace pc
