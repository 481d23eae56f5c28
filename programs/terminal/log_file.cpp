/*
 * Gathers received bytes as DOS text and writes them to a file descriptor in runs. Write fills the
 * buffer and calls Flush when one is due; Close flushes the rest. A negative fd_ means no log is
 * open, and a failed Flush leaves the object in that state itself.
 */
#include "programs/terminal/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "programs/terminal/dos_text.h"

bool LogFile::Open(const std::string& dos_name) {
  Close();
  failure_.clear();
  const std::string path = pc::ResolveDosPath(dos_name);
  // O_NONBLOCK: a name that turns out to be a named pipe without a reader is refused
  // rather than waited on.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  const int flags = ::fcntl(fd, F_GETFL);
  // Only the open must not wait; Flush would take EAGAIN for a failure.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  name_ = dos_name;
  buffer_.clear();
  return true;
}

bool LogFile::Flush() {
  if (fd_ < 0) return true;
  const char* p = buffer_.data();
  std::size_t n = buffer_.size();
  while (n > 0) {
    const ssize_t w = ::write(fd_, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      failure_ = w < 0 ? std::strerror(errno) : "nothing written";
      buffer_.clear();
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  buffer_.clear();
  return true;
}

bool LogFile::Write(const char* bytes, std::size_t n) {
  if (fd_ < 0) return true;
  const auto now = std::chrono::steady_clock::now();
  // Timed from the oldest byte held, so steady small writes cannot keep putting off the flush.
  if (buffer_.empty()) first_gathered_ = now;
  AppendDosText(buffer_, bytes, n);
  if (buffer_.size() >= kBufferBytes || now - first_gathered_ >= kLongestWait) return Flush();
  return true;
}

bool LogFile::Close() {
  if (fd_ < 0) return true;
  const bool flushed = Flush();
  // Flush has already closed the descriptor; name_ stays for the caller's message.
  if (!flushed) return false;
  const int r = ::close(fd_);
  if (r != 0) failure_ = std::strerror(errno);
  fd_ = -1;
  name_.clear();
  return r == 0;
}
