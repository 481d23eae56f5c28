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

// Exit status of a program that waited for a key when none could come any more: its
// scripted keys had run out (or it had no keyboard at all; platform/keyboard.h).
constexpr int kKeyScriptExhausted = 86;
// Exit status of a program whose key script (PCSIM_KEYS) cannot be read or parsed.
constexpr int kKeyScriptInvalid = 87;
// Exit status of a program ended by Ctrl+C at a DOS console read (platform/console.h),
// as a Linux command ended by the interrupt key.
constexpr int kBreakExitStatus = 130;

}  // namespace pc
