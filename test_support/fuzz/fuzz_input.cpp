/*
 * Gives a fuzz target a private directory to run in and turns its raw input into files, words or
 * keys there. One process record, made by the first StartProcess, holds the start and scratch
 * directories that Scratch, Fail and the exit handler switch between. Bundles are written, files
 * created and snapshots taken relative to the current directory, so a Scratch must be alive around
 * those calls. A usual path is Scratch, SplitBundle, WriteBundleFiles, the code under test, then
 * Snapshot.
 */
#include "test_support/fuzz/fuzz_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "util/checksum.h"

namespace kelfuzz {
namespace {

namespace fs = std::filesystem;

// The process's state, made by StartProcess.
struct Process {
  fs::path home;  // where the fuzzer was started
  fs::path scratch;
  std::unique_ptr<pc::MachineScope> machine;
  // Holds a pointer into artifact_prefix's buffer, so that string must not change once the list is
  // built.
  std::vector<char*> args;  // the fuzzer's arguments with an artifact prefix added
  std::string artifact_prefix;
};
// Null until StartProcess runs, and never deleted: the exit handler and libFuzzer's argument list
// still use it late in the process.
Process* g_process = nullptr;

void GoHome() {
  std::error_code ec;
  if (g_process != nullptr) fs::current_path(g_process->home, ec);
}

// Leaves the directory before deleting it, so the process does not end up in a removed one.
void RemoveScratch() {
  if (g_process == nullptr) return;
  GoHome();
  std::error_code ec;
  fs::remove_all(g_process->scratch, ec);
}

// Compares whole path components: "a/../b" is refused, "a..b" passes.
bool RelativeInside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos) return false;
  for (const auto& part : fs::path(std::string(name)))
    if (part == "..") return false;
  return true;
}

}  // namespace

void StartProcess() {
  if (g_process != nullptr) return;
  g_process = new Process;
  g_process->home = fs::current_path();
  const int null_fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null_fd < 0 || ::dup2(null_fd, STDIN_FILENO) < 0) Fail("cannot read standard input from /dev/null");
  // If standard input was closed at start, open itself returned descriptor 0, and closing it would
  // undo the redirection.
  if (null_fd != STDIN_FILENO) ::close(null_fd);
  for (const char* name : {"PCSIM_MACHINE", "PCSIM_CLOCK", "PCSIM_KEYS", "PCSIM_COM1", "PCSIM_COM2",
                           "PCSIM_COM3", "PCSIM_COM4", "PCSIM_SCREENSHOT", "PCSIM_SPEAKER_LOG",
                           "PCSIM_WINDOW_SCALE"})
    ::unsetenv(name);
  ::setenv("PCSIM_VIDEO", "headless", 1);
  ::setenv("PCSIM_CONSOLE", "headless", 1);
  pc::ResetKeyboard(pc::KeySources::kNone);
  g_process->machine = std::make_unique<pc::MachineScope>();

  // $TMPDIR, else memory (/dev/shm) where there is one: the loaders' saves flush to the
  // disk, which a file system in memory makes free.
  const char* tmp = std::getenv("TMPDIR");
  std::error_code ec;
  const char* base = tmp != nullptr && *tmp != '\0' ? tmp : fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/kelfuzz.XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) Fail("cannot make a scratch directory %s", pattern.c_str());
  g_process->scratch = pattern;
  std::atexit(RemoveScratch);
}

Scratch::Scratch() {
  StartProcess();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(g_process->scratch)) fs::remove_all(entry.path(), ec);
  fs::current_path(g_process->scratch, ec);
  if (ec) Fail("cannot enter %s", g_process->scratch.c_str());
}

Scratch::~Scratch() { GoHome(); }

// Walks from file line to file line. With "hi\n@@ A\nxy\n@@# B\nz" the file lines start at 3 and
// 11: the head is "hi", A holds "xy", and B holds "z" with its checksum flag set.
Bundle SplitBundle(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first file line at or after `from`: "@@" at the very start or behind a line end.
  auto file_line = [text](std::size_t from) {
    if (from == 0 && text.starts_with("@@")) return std::size_t{0};
    // Starts one character early so that the line end just before `from` counts; in "@@ A\n@@ B"
    // the second file line is found at 5 and A is empty.
    const std::size_t at = text.find("\n@@", from > 0 ? from - 1 : 0);
    return at == std::string_view::npos ? text.size() : at + 1;
  };
  // What lies between `from` and the line end in front of the file line at `line`.
  auto up_to = [text](std::size_t from, std::size_t line) {
    const std::size_t stop = line >= text.size() ? text.size() : line > 0 ? line - 1 : 0;
    // An empty file's stop lies one before its start, hence the guard against a wrapped length.
    return std::string(text.substr(from, stop > from ? stop - from : 0));
  };
  Bundle bundle;
  std::size_t line = file_line(0);
  bundle.head = up_to(0, line);
  while (line < text.size()) {
    // A last file line without a line end runs to the end of the text and gives an empty file.
    const std::size_t line_end = std::min(text.find('\n', line), text.size());
    std::string_view header = text.substr(line + 2, line_end - line - 2);
    BundleFile file;
    if (header.starts_with("#")) {
      file.checksum = true;
      header.remove_prefix(1);
    }
    while (header.starts_with(" ")) header.remove_prefix(1);
    file.name = std::string(header);
    const std::size_t start = std::min(line_end + 1, text.size());
    line = file_line(start);
    file.bytes = up_to(start, line);
    bundle.files.push_back(std::move(file));
  }
  return bundle;
}

bool WriteBundleFiles(const Bundle& bundle) {
  // All names are checked before the first write, so a bad name late in the bundle leaves no files
  // behind.
  for (const BundleFile& f : bundle.files)
    if (!RelativeInside(f.name)) return false;
  std::error_code ec;
  for (const BundleFile& f : bundle.files) {
    const fs::path path(f.name);
    if (f.name.back() == '/') {
      fs::create_directories(path, ec);
      continue;
    }
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::string bytes = f.bytes;
    if (f.checksum) {
      const std::uint16_t sum =
          ComputeCheckSum(bytes.data(), static_cast<std::int16_t>(std::min<std::size_t>(bytes.size(), 32767)));
      // Low byte first: a sum of 0x1234 is appended as 0x34, 0x12.
      bytes.push_back(static_cast<char>(sum & 0xFF));
      bytes.push_back(static_cast<char>(sum >> 8));
    }
    (void)WriteFile(f.name, bytes);
  }
  return true;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !blank(text[i])) ++i;
    // Trailing blanks leave start at the end of the text, and no empty word is added.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Stricter than RelativeInside: ".." is refused even within a name such as "A..B". A backslash
// after the first character passes, as in "SUB\FILE".
bool ConfinedDosName(std::string_view name) {
  if (name.find('/') != std::string_view::npos || name.find(':') != std::string_view::npos ||
      name.find("..") != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  return !name.starts_with("\\");
}

Tree Snapshot() {
  Tree tree;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(".", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Strips the leading "./", so keys read "a/b"; the map's order makes snapshots independent of
    // directory order.
    const std::string name = fs::relative(it->path(), ".", ec).string();
    if (it->is_directory(ec)) {
      tree[name] = "/";
      continue;
    }
    std::ifstream in(it->path(), std::ios::binary);
    tree[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return tree;
}

bool WriteFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string TypedKeys(FuzzedDataProvider& in) {
  static constexpr pc::NamedKey kEditing[] = {pc::NamedKey::kEnter, pc::NamedKey::kEsc,   pc::NamedKey::kBackspace,
                                              pc::NamedKey::kDel,   pc::NamedKey::kIns,   pc::NamedKey::kHome,
                                              pc::NamedKey::kEnd,   pc::NamedKey::kLeft,  pc::NamedKey::kRight,
                                              pc::NamedKey::kTab,   pc::NamedKey::kSpace, pc::NamedKey::kUp};
  std::string script;
  while (in.remaining_bytes() > 0) {
    // FuzzedDataProvider takes integers from the end of the input backwards. Byte 12 gives Enter
    // (12 % 12 = 0), byte 129 gives 'a' (129 - 64 + 32 = 97).
    const auto b = in.ConsumeIntegral<std::uint8_t>();
    std::uint16_t key;
    if (b < 64)
      key = pc::NamedKeyWord(kEditing[b % std::size(kEditing)], 0);
    else if (b < 192)
      key = pc::CharKeyWord(static_cast<unsigned char>(b - 64 + 32));
    else
      key = in.ConsumeIntegral<std::uint16_t>();
    // Also reached when a byte of 192 or more was the last one, since the provider then returns 0.
    if (key == 0) continue;  // no key
    char word[16];
    std::snprintf(word, sizeof word, "<key 0x%04X> ", key);
    script += word;
  }
  return script + "<Enter>";
}

void Fail(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("fuzz check failed: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
  // abort runs no exit handlers, so the start directory is restored here, before libFuzzer saves
  // the input.
  GoHome();
  std::abort();
}

}  // namespace kelfuzz

// libFuzzer calls this once before the first input. A crash's input goes to the
// directory the fuzzer was started in, not to the scratch directory that is current
// while an input runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  kelfuzz::StartProcess();
  for (int i = 1; i < *argc; ++i)
    if (std::string_view((*argv)[i]).starts_with("-artifact_prefix=")) return 0;
  kelfuzz::Process& p = *kelfuzz::g_process;
  // libFuzzer puts the prefix directly in front of the file name, so the closing slash is needed.
  p.artifact_prefix = "-artifact_prefix=" + p.home.string() + "/";
  p.args.assign(*argv, *argv + *argc);
  p.args.push_back(p.artifact_prefix.data());
  // Ends the list as argv requires; the count below grows by the prefix alone.
  p.args.push_back(nullptr);
  *argc += 1;
  *argv = p.args.data();
  return 0;
}
