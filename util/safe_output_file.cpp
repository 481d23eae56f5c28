#include "util/safe_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

int OutputFileOps::OpenUnnamed(const char* dir, unsigned mode) {
  return ::open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}
int OutputFileOps::Open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long OutputFileOps::Write(int fd, const void* data, unsigned long n) { return ::write(fd, data, n); }
int OutputFileOps::SetOwner(int fd, unsigned uid, unsigned gid) {
  return ::fchown(fd, static_cast<uid_t>(uid), static_cast<gid_t>(gid));
}
int OutputFileOps::SetMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int OutputFileOps::Sync(int fd) { return ::fsync(fd); }
int OutputFileOps::Close(int fd) { return ::close(fd); }
int OutputFileOps::Link(int fd, const char* path) {
  // Through /proc, which needs no privilege; without /proc, AT_EMPTY_PATH (which needs
  // CAP_DAC_READ_SEARCH).
  char proc[40];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  const int first = errno;
  if (first == EEXIST) return -1;
  if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return 0;
  errno = first;
  return -1;
}
int OutputFileOps::Rename(const char* from, const char* to) { return std::rename(from, to); }
int OutputFileOps::Remove(const char* path) { return ::unlink(path); }

OutputFileOps& OutputFileOps::Host() {
  static OutputFileOps host;  // stateless
  return host;
}

namespace {

// --- Named temporary files are removed when a signal ends the program ----------------
//
// The names live in static storage that the handler reads without locks: a slot's
// `used` is set only once its name is complete and cleared before the name changes.
constexpr int kTempSlots = 8;
struct TempSlot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TempSlot g_temps[kTempSlots];

constexpr int kEndingSignals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGTERM, SIGPIPE,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGUSR1, SIGUSR2};
struct sigaction g_previous[NSIG];
bool g_handlers_installed = false;

extern "C" void RemoveTempsOnSignal(int sig) {
  for (TempSlot& t : g_temps)
    if (t.used) ::unlink(t.path);  // async-signal-safe
  // The earlier action takes over; the signal, blocked while this runs, comes again as
  // soon as the handler returns.
  ::sigaction(sig, &g_previous[sig], nullptr);
  ::raise(sig);
}

void InstallHandlersOnce() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  for (int sig : kEndingSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;  // nohup and friends
    g_previous[sig] = old;
    struct sigaction sa {};
    sa.sa_handler = RemoveTempsOnSignal;
    sigfillset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

// Registers `path` for removal on a signal; -1 when every slot is taken (the temporary
// is then only removed on failure and at Discard).
int RegisterTemp(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  InstallHandlersOnce();
  for (int i = 0; i < kTempSlots; ++i) {
    if (g_temps[i].used) continue;
    std::memcpy(g_temps[i].path, path.c_str(), path.size() + 1);
    g_temps[i].used = 1;
    return i;
  }
  return -1;
}

void UnregisterTemp(const std::string& path) {
  for (TempSlot& t : g_temps)
    if (t.used && path == t.path) t.used = 0;
}

// --- Names ------------------------------------------------------------------------

std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A fresh hidden name beside `target`: ".NAME.XXXXXXXX.tmp".
std::string TempName(const std::string& target) {
  static std::uint64_t state =
      (static_cast<std::uint64_t>(::getpid()) << 32) ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  const auto slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 200) base.resize(200);  // the name with its additions stays within NAME_MAX
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%08x.tmp", static_cast<unsigned>(state >> 32));
  return dir + "." + base + suffix;
}

// The file that writing `path` reaches: symbolic links followed, relative ones from the
// link's directory. False for a loop or a link that cannot be read.
bool FollowLinks(const std::string& path, std::string* target) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = p;
      return true;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return false;
    const std::string link(buf, static_cast<std::size_t>(n));
    if (link[0] == '/') {
      p = link;
    } else {
      const auto slash = p.rfind('/');
      p = slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
    }
  }
  return false;
}

// The directory refuses new entries (permissions, an immutable directory).
bool DirectoryRefuses(int err) { return err == EACCES || err == EPERM; }

// The file system has no unnamed files (or the kernel does not know them).
bool NoUnnamedFiles(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

}  // namespace

SafeOutputFile::SafeOutputFile(OutputFileOps& ops, Options options) : ops_(ops), options_(options) {
  if (options_.buffer_bytes < 512) options_.buffer_bytes = 512;
}

SafeOutputFile::~SafeOutputFile() { Discard(); }

bool SafeOutputFile::Create(const std::string& path) {
  Discard();
  failed_ = false;
  used_ = written_ = 0;
  existed_ = false;
  if (path.empty() || !FollowLinks(path, &target_)) return false;

  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    // The target must be a file we may write, as opening it for writing would require;
    // it is only opened to find out, never changed here.
    if (!S_ISREG(st.st_mode)) return false;
    const int probe = ops_.Open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (probe < 0) return false;
    ops_.Close(probe);
    existed_ = true;
    mode_ = static_cast<unsigned>(st.st_mode & 07777);
    uid_ = static_cast<unsigned>(st.st_uid);
    gid_ = static_cast<unsigned>(st.st_gid);
    if (st.st_nlink > 1) method_ = Method::kInPlace;  // a new file would leave the other names behind
  } else if (errno != ENOENT) {
    return false;
  }
  if (method_ == Method::kNone && !CreateReplacement()) {
    if (!existed_ || !DirectoryRefuses(errno)) return false;
    method_ = Method::kInPlace;
  }
  if (!buf_ || capacity_ != options_.buffer_bytes) {
    buf_ = std::make_unique<char[]>(options_.buffer_bytes);
    capacity_ = options_.buffer_bytes;
  }
  return true;
}

// Makes the unnamed file, or else the named temporary, and gives it the earlier file's
// owner and mode. False with errno set (and nothing left) when neither can be made; with
// errno EPERM when the owner cannot be kept.
bool SafeOutputFile::CreateReplacement() {
  int fd = ops_.OpenUnnamed(Directory(target_).c_str(), 0666);
  Method method = Method::kUnnamed;
  if (fd < 0) {
    if (!NoUnnamedFiles(errno)) return false;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
      temp_ = TempName(target_);
      fd = ops_.Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
      temp_.clear();
      return false;
    }
    RegisterTemp(temp_);
    method = Method::kTemporary;
  }
  fd_ = fd;
  method_ = method;
  if (!existed_) return true;

  struct stat st {};
  bool kept = ::fstat(fd_, &st) == 0;
  if (kept && (st.st_uid != uid_ || st.st_gid != gid_)) kept = ops_.SetOwner(fd_, uid_, gid_) == 0;
  if (kept) kept = ops_.SetMode(fd_, mode_) == 0;  // after the owner, which clears set-id bits
  if (!kept) {
    Discard();
    errno = EPERM;  // the replacement would not be the same file: write in place instead
    return false;
  }
  return true;
}

bool SafeOutputFile::OpenInPlace() {
  fd_ = ops_.Open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0);
  if (fd_ < 0) failed_ = true;
  return fd_ >= 0;
}

bool SafeOutputFile::WriteOut(const char* p, std::size_t n) {
  if (failed_) return false;
  if (n == 0) return true;
  if (fd_ < 0 && (method_ != Method::kInPlace || !OpenInPlace())) {
    failed_ = true;
    return false;
  }
  while (n > 0) {
    const long w = ops_.Write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failed_ = true;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    written_ += static_cast<std::size_t>(w);
  }
  return true;
}

bool SafeOutputFile::FlushBuffer() {
  const bool ok = WriteOut(buf_.get(), used_);
  used_ = 0;
  return ok;
}

bool SafeOutputFile::Write(const void* data, std::size_t n) {
  if (failed_ || method_ == Method::kNone) return false;
  const char* bytes = static_cast<const char*>(data);
  if (used_ + n > capacity_) {
    if (!FlushBuffer()) return false;
    if (n >= capacity_) return WriteOut(bytes, n);  // nothing gained by copying it first
  }
  std::memcpy(buf_.get() + used_, bytes, n);
  used_ += n;
  return true;
}

// Names the unnamed file: the target itself when it is new, else a temporary name that
// is renamed over it.
bool SafeOutputFile::LinkIntoPlace() {
  if (!existed_) {
    if (ops_.Link(fd_, target_.c_str()) == 0) return true;
    if (errno != EEXIST) return false;  // made by someone else meanwhile: replace it
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = TempName(target_);
    const int slot = RegisterTemp(temp_);
    if (ops_.Link(fd_, temp_.c_str()) == 0) {
      const bool renamed = ops_.Rename(temp_.c_str(), target_.c_str()) == 0;
      if (!renamed) ops_.Remove(temp_.c_str());
      if (slot >= 0) UnregisterTemp(temp_);
      temp_.clear();
      return renamed;
    }
    const int err = errno;
    if (slot >= 0) UnregisterTemp(temp_);
    temp_.clear();
    if (err != EEXIST) return false;
  }
  return false;
}

bool SafeOutputFile::Commit() {
  if (method_ == Method::kNone) return false;
  bool ok = FlushBuffer();
  if (ok && fd_ < 0) ok = OpenInPlace();  // in place and nothing written: the file is emptied
  if (ok && options_.sync && ops_.Sync(fd_) != 0) ok = false;
  switch (method_) {
    case Method::kUnnamed: {
      // The close is checked before the file is linked, as for a named file: the link
      // goes through a second descriptor of the same open file.
      const int link_fd = ok ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
      if (link_fd < 0) ok = false;
      if (ops_.Close(fd_) != 0) ok = false;
      fd_ = link_fd;
      ok = ok && LinkIntoPlace();
      break;
    }
    case Method::kTemporary:
      if (ops_.Close(fd_) != 0) ok = false;
      fd_ = -1;
      ok = ok && ops_.Rename(temp_.c_str(), target_.c_str()) == 0;
      if (!ok) ops_.Remove(temp_.c_str());
      UnregisterTemp(temp_);
      temp_.clear();
      break;
    default:
      break;
  }
  if (fd_ >= 0) {
    const bool closed = ops_.Close(fd_) == 0;
    if (method_ == Method::kInPlace && !closed) ok = false;  // the unnamed file's was checked
    fd_ = -1;
  }
  method_ = Method::kNone;
  if (!ok) failed_ = true;
  return ok;
}

void SafeOutputFile::AbandonEmpty() {
  if (method_ == Method::kNone) return;
  if (existed_ || written_ > 0 || used_ > 0) {
    Discard();
    return;
  }
  used_ = 0;
  if (!Commit()) Discard();
}

void SafeOutputFile::Close() {
  if (fd_ >= 0) ops_.Close(fd_);
  fd_ = -1;
}

void SafeOutputFile::Discard() {
  Close();
  if (!temp_.empty()) {
    ops_.Remove(temp_.c_str());
    UnregisterTemp(temp_);
    temp_.clear();
  }
  used_ = 0;
  method_ = Method::kNone;
}
