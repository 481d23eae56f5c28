/*
 * Buffers output and writes it to a temporary file until one of three endings: Commit,
 * AbandonEmpty or Discard. Create opens the temporary file and notes whether the target existed;
 * used_ counts the bytes still in buf_, written_ those already handed to the system. Once fd_ is
 * -1 and temp_ is empty there is nothing left to clean up, so the destructor may call Discard
 * after any ending.
 */
#include "programs/export/jexread/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace jexout {
namespace {

// Keeps the slash: 'out/run.VEL' gives 'out/', and a bare name gives an empty string, so the
// result can be put before a file name as it is.
std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  return path.substr(0, slash + 1);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

SafeOutputFile::~SafeOutputFile() {
  Discard();
  delete[] buf_;
}

bool SafeOutputFile::Create(const std::string& path) {
  Discard();
  path_ = path;
  failed_ = false;
  used_ = 0;
  written_ = 0;
  struct stat st {};
  existed_ = ::stat(path.c_str(), &st) == 0;
  if (existed_) {
    // The target must be a file we may write, as opening it for writing would require.
    if (!S_ISREG(st.st_mode)) return false;
    // No O_TRUNC, so this test of write access leaves the contents alone.
    const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    ::close(probe);
    mode_ = st.st_mode & 07777;
  }
  std::random_device seed;
  std::mt19937 gen(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(gen()));
    std::string temp = Directory(path) + "." + BaseName(path) + suffix + ".tmp";
    // O_EXCL makes an existing name fail with EEXIST, which leads to another suffix; any other
    // error ends the attempts.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = std::move(temp);
      if (buf_ == nullptr) buf_ = new char[kBufferBytes];
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool SafeOutputFile::FlushBuffer() {
  const char* p = buf_;
  std::size_t left = used_;
  while (left > 0 && !failed_) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    // write may take fewer bytes than asked, so the rest is sent on the next pass.
    p += n;
    left -= static_cast<std::size_t>(n);
    written_ += static_cast<std::size_t>(n);
  }
  used_ = 0;
  return !failed_;
}

bool SafeOutputFile::Write(const char* data, std::size_t n) {
  if (failed_ || fd_ < 0) return false;
  if (used_ + n > kBufferBytes) {
    if (!FlushBuffer()) return false;
    if (n > kBufferBytes) {
      while (n > 0) {
        const std::size_t part = n < kBufferBytes ? n : kBufferBytes;
        std::memcpy(buf_, data, part);
        used_ = part;
        if (!FlushBuffer()) return false;
        data += part;
        n -= part;
      }
      return true;
    }
  }
  std::memcpy(buf_ + used_, data, n);
  used_ += n;
  return true;
}

bool SafeOutputFile::Commit() {
  if (fd_ < 0) return false;
  bool ok = FlushBuffer();
  // Done before the rename, so the new file already has the earlier file's permissions when it
  // takes over the name.
  if (ok && existed_ && ::fchmod(fd_, mode_) != 0) ok = false;
  // A delayed write error can surface at close, so it counts as a failure and prevents the rename.
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && ::rename(temp_.c_str(), path_.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp_.c_str());
    failed_ = true;
  }
  temp_.clear();
  return ok;
}

void SafeOutputFile::AbandonEmpty() {
  if (fd_ < 0) return;
  if (existed_) {
    Discard();
    return;
  }
  if (written_ > 0 || used_ > 0) {  // not a refusal before the first line: keep nothing
    Discard();
    return;
  }
  ::close(fd_);
  fd_ = -1;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) ::unlink(temp_.c_str());
  temp_.clear();
}

void SafeOutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  used_ = 0;
}

}  // namespace jexout
