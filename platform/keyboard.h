// The BIOS keyboard (interrupt 16h): a queue of 16-bit key words, scan code in the high
// byte and character in the low byte (0 for extended keys; see platform/key_codes.h).
// Sources feed it: the terminal, the graphics window, a key script. Every test and read
// is a service point and costs a little machine time.
//
// The keyboard's own source is chosen at the first test or read: the key script that
// PCSIM_KEYS names, when set (one that cannot be read or parsed: one line on standard
// error, exit kKeyScriptInvalid); otherwise the terminal on standard input, when it is
// one, in raw mode (platform/terminal_mode.h) for the rest of the run.
//
// A key script is the keyboard while it is in force: it gives its next key only when
// the queue is empty, as a typist waits for the program, so a program that empties the
// queue loses no scripted key. Other sources are still polled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

// Service 01h: is a key waiting? Polls every source first.
bool KeyWaiting();
// Service 00h: waits for a key and takes it. When no key can come any more (a key script
// has run out; no script and no terminal and no other source; the terminal has closed),
// prints one line to standard error and ends the program with kKeyScriptExhausted
// (platform/process.h) instead of waiting for ever.
std::uint16_t ReadKey();
// The waiting key without taking it; 0 when none.
std::uint16_t PeekKey();
// Why no key can come any more (the key script has run out; no script, no terminal and
// no other source; the terminal has closed), or nullptr while one still may. For
// programs that poll with KeyWaiting and never wait in ReadKey, which would say so
// and end the program itself.
const char* NoKeyCanCome();

// Puts a key word at the end of the queue (a source delivering a key).
void PushKey(std::uint16_t key_word);
// Empties the queue.
void FlushKeys();

// A source is polled at every keyboard test and read; it pushes what it has.
int AddKeySource(std::function<void()> poll);
void RemoveKeySource(int token);

// Makes the script `text` (platform/key_script.h) the keyboard's own source, in place
// of what the environment would choose. False, with `error` set, when it does not
// parse; nothing changes then.
bool UseKeyScript(std::string_view text, std::string* error = nullptr);

// True when the keys come from the terminal on standard input; standard input then
// reads through the keyboard (platform/std_input.h).
bool KeyboardReadsTerminal();

// For tests: forgets the queue, every source and any script (a terminal in raw mode is
// restored). With kEnvironment the next keyboard call chooses its own source from the
// environment again; with kNone there is none until UseKeyScript or AddKeySource.
enum class KeySources { kNone, kEnvironment };
void ResetKeyboard(KeySources sources = KeySources::kNone);

}  // namespace pc
