// The BIOS keyboard (interrupt 16h): a queue of 16-bit key words, scan code in the high
// byte and character in the low byte (0 for extended keys). Sources feed it: the
// terminal, the graphics window, a key script. Every test and read is a service point.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {

// Service 01h: is a key waiting? Polls every source first.
bool KeyWaiting();
// Service 00h: waits for a key and takes it. When a key script has run out and no
// other source can give a key, prints one line to standard error and ends the program
// with kKeyScriptExhausted (platform/process.h).
std::uint16_t ReadKey();
// The waiting key without taking it; 0 when none.
std::uint16_t PeekKey();

// Puts a key word at the end of the queue (a source delivering a key).
void PushKey(std::uint16_t key_word);
// Empties the queue.
void FlushKeys();

// A source is polled at every keyboard test and read; it pushes what it has.
int AddKeySource(std::function<void()> poll);
void RemoveKeySource(int token);

}  // namespace pc
