#include "util/setup_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "util/checksum.h"
#include "util/regular_file.h"

int ConfFileOps::Open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long ConfFileOps::Write(int fd, const void* data, unsigned long n) { return ::write(fd, data, n); }
int ConfFileOps::SetMode(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int ConfFileOps::Sync(int fd) { return ::fsync(fd); }
int ConfFileOps::Close(int fd) { return ::close(fd); }
int ConfFileOps::Rename(const char* from, const char* to) { return std::rename(from, to); }
int ConfFileOps::Remove(const char* path) { return ::unlink(path); }

namespace {

std::size_t Count(std::int16_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Reads up to `n` bytes; returns how many arrived before the end of the file or an error.
std::size_t ReadFully(int fd, std::uint8_t* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

bool WriteFully(ConfFileOps& ops, int fd, const std::uint8_t* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    long w = ops.Write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

// The file a save really replaces: a symbolic link is followed, so that the link stays.
std::string SaveTarget(const std::string& host) {
  struct stat st {};
  if (::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(host.c_str(), nullptr)) {
      std::string target(real);
      std::free(real);
      return target;
    }
  }
  return host;
}

// Creates a new temporary file beside `target`; returns its descriptor or -1.
int CreateTemp(ConfFileOps& ops, const std::string& target, std::string& temp) {
  static unsigned serial = 0;
  std::size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = dir + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(++serial) + ".tmp";
    int fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

int LoadConf(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes) {
  std::string host = pc::ResolveDosPath(ConfFile);
  int fd = OpenRegularFileForReading(host.c_str());
  if (fd < 0) return 1;
  std::size_t n = Count(ConfNbytes);
  auto* record = static_cast<std::uint8_t*>(ConfPtr);
  std::uint8_t stored[2];
  bool whole = ReadFully(fd, record, n) == n && ReadFully(fd, stored, 2) == 2;
  ::close(fd);
  if (!whole) return 2;
  std::uint16_t sum = static_cast<std::uint16_t>(stored[0] | (stored[1] << 8));
  return sum == ComputeCheckSum(record, ConfNbytes) ? 0 : 2;
}

int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes) {
  ConfFileOps host_ops;
  return SaveConf(ConfFile, ConfPtr, ConfNbytes, host_ops);
}

int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes,
             ConfFileOps& ops) {
  std::string host = pc::ResolveDosPath(ConfFile);
  if (host.empty()) return 1;
  std::string target = SaveTarget(host);

  // An existing file must be a regular file we may write, as a plain overwrite would
  // need; it is only opened to find out, never changed here.
  bool exists = false;
  unsigned mode = 0;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return 1;
    int probe = ops.Open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (probe < 0) return 1;
    if (ops.Close(probe) != 0) return 1;
    exists = true;
    mode = static_cast<unsigned>(st.st_mode & 07777);
  } else if (errno != ENOENT) {
    return 1;
  }

  std::string temp;
  int fd = CreateTemp(ops, target, temp);
  if (fd < 0) return 1;

  const auto* record = static_cast<const std::uint8_t*>(ConfPtr);
  std::uint16_t sum = ComputeCheckSum(record, ConfNbytes);
  const std::uint8_t stored[2] = {static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)};
  bool ok = (!exists || ops.SetMode(fd, mode) == 0) &&
            WriteFully(ops, fd, record, Count(ConfNbytes)) && WriteFully(ops, fd, stored, 2) &&
            ops.Sync(fd) == 0;
  // The descriptor is closed on every path; a failed close fails the save.
  ok = ops.Close(fd) == 0 && ok;
  ok = ok && ops.Rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    (void)ops.Remove(temp.c_str());
    return 1;
  }
  return 0;
}
