#include "util/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"

int OpenRegularFileForReading(const char* host_path) {
  // O_NONBLOCK: a FIFO without a writer opens at once instead of waiting for one, and is
  // then refused like every other file that is not a regular one.
  const int fd = ::open(host_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  int refusal = 0;
  if (::fstat(fd, &st) != 0)
    refusal = errno;
  else if (S_ISDIR(st.st_mode))
    refusal = EISDIR;
  else if (!S_ISREG(st.st_mode))
    refusal = EINVAL;
  if (refusal == 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

std::FILE* OpenDosFileForReading(const char* dos_name) {
  const std::string path = pc::ResolveDosPath(dos_name);
  const int fd = OpenRegularFileForReading(path.c_str());
  if (fd < 0) return nullptr;
  std::FILE* fp = ::fdopen(fd, "rb");
  if (fp == nullptr) {
    const int e = errno;
    ::close(fd);
    errno = e;
  }
  return fp;
}
