/*
 * Turns a pass into text in memory and writes it to the file as one unit. length_ marks the end of
 * the last complete pass, the point to which a failed write is rolled back.
 */
#include "programs/diagnostic/prbdiag/profile_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_path.h"

std::string FormatProfilePass(const std::int16_t* x, const std::int16_t* profiles, int nsamp) {
  std::string out;
  // A line of ordinary values takes 20 bytes: CR LF, 3 + 3 x 4 digits and 3 spaces.
  out.reserve(static_cast<std::size_t>(nsamp) * 20);
  char line[64];
  for (int i = 0; i < nsamp; ++i) {
    const int n = std::snprintf(line, sizeof line, "\r\n%3d %4d %4d %4d", x[i], profiles[i],
                                profiles[nsamp + i], profiles[2 * nsamp + i]);
    out.append(line, static_cast<std::size_t>(n));
  }
  return out;
}

bool ProfileFile::Create(const char* dos_name) {
  // Releases a file still open from an earlier Create before fd_ is overwritten.
  Close();
  if (std::strlen(dos_name) > kFdataSize - 1) return false;
  const std::string path = pc::ResolveDosPath(dos_name);
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  length_ = 0;
  return fd_ >= 0;
}

bool ProfileFile::AppendPass(const std::string& lines) {
  if (fd_ < 0) return false;
  const char* p = lines.data();
  std::size_t left = lines.size();
  while (left > 0) {
    const ssize_t w = ::write(fd_, p, left);
    // A write interrupted by a signal before it moved any data is simply repeated.
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // Keep the file to whole passes: what went out of this one is taken back.
      if (::ftruncate(fd_, length_) == 0) ::lseek(fd_, length_, SEEK_SET);
      return false;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  // Advanced only once the whole pass is out, so it never points into a partial one.
  length_ += static_cast<std::int64_t>(lines.size());
  return true;
}

bool ProfileFile::Close() {
  if (fd_ < 0) return true;
  const int r = ::close(fd_);
  // Cleared even when close fails, so the descriptor is not closed a second time by the
  // destructor.
  fd_ = -1;
  return r == 0;
}
