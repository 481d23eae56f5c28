// What the fuzz targets share: a process set up for running the programs' code in
// process (no terminal, no window, a virtual machine), a scratch directory that is
// current while a target runs, inputs that carry several files, and the check that
// stops a run as a crash.
//
// An input that carries files (a bundle) is text up to its first file line, the head
// (a target reads it as it likes: a command line, option letters), then the files:
//
//     head
//     @@ NAME
//     the bytes of NAME
//     @@# NAME
//     the bytes of NAME; the file gets their 16-bit checksum behind them
//
// A file's bytes end before the line end that comes before the next file line. NAME is
// relative, '/' between its directories (made as needed), never "..". A NAME ending in
// '/' is a directory.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelfuzz {

// Once per process, before the first input (the support's LLVMFuzzerInitialize): standard
// input reads its end, the simulator's environment variables are unset, graphics and the
// console are headless, the keyboard has no source, a virtual machine without devices is
// current, and a fresh scratch directory is made under $TMPDIR, else /dev/shm, else /tmp
// (removed at exit). A crash's input is kept in the directory the fuzzer was started in, unless
// -artifact_prefix says otherwise.
void StartProcess();

// The scratch directory, emptied and current for the object's lifetime; the directory
// the fuzzer was started in is current again afterwards (libFuzzer reads its corpus
// from there).
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

struct BundleFile {
  std::string name;
  std::string bytes;
  bool checksum = false;  // "@@#": the checksum goes behind the bytes
};

struct Bundle {
  std::string head;
  std::vector<BundleFile> files;
};

Bundle SplitBundle(const std::uint8_t* data, std::size_t size);

// Writes the bundle's files into the current directory; false (and nothing written)
// when a name is not a relative one inside it. A file whose place is taken (by a
// directory, or under a name that is a file) is left out.
bool WriteBundleFiles(const Bundle& bundle);

// The words of `text`, split at blanks, tabs and line ends.
std::vector<std::string> Words(std::string_view text);

// Whether a DOS name given to a program (a command-line argument, a name in a
// definition file) stays inside the current directory: no drive, no leading backslash,
// no "..", no '/'. Targets drop inputs whose names do not, so that nothing outside the
// scratch directory is ever written.
bool ConfinedDosName(std::string_view name);

// Every entry below the current directory by relative path: a file's bytes, or "/"
// followed by nothing for a directory.
using Tree = std::map<std::string, std::string>;
Tree Snapshot();

// A whole file in the current directory; false when it cannot be written.
bool WriteFile(const std::string& name, std::string_view bytes);

// The rest of the input as keys for an editor, written as a key script that ends with
// Enter (pc::UseKeyScript): each byte below 64 an editing key (Enter, Esc, Backspace,
// Del, Ins, Home, End, Left, Right, Tab, Space, Up), below 192 the key of a character
// from 32 to 159 (those above 126 have none and are left out), else the key word of
// the two bytes that follow.
std::string TypedKeys(FuzzedDataProvider& in);

// Reports a fault on standard error and aborts: libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace kelfuzz

// Fails the run unless `condition` holds; `what` says what went wrong.
#define KEL_FUZZ_CHECK(condition, what)                                                        \
  do {                                                                                         \
    if (!(condition)) ::kelfuzz::Fail("%s:%d: %s (%s)", __FILE__, __LINE__, what, #condition); \
  } while (0)
