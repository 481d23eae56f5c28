/*
 * Serves file bytes as pointers into one heap buffer, so a caller parses in place and copies only
 * what it must keep past the next call. begin_ and end_ bound the unread bytes; Next refills when
 * they fall short, and NextRecords builds on it. Open must succeed before a read, and both seeks
 * empty the buffer.
 */
#include "programs/export/jexread/jex_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/regular_file.h"

namespace jexport {

JexStream::~JexStream() {
  Close();
  delete[] buf_;
}

bool JexStream::Open(const std::string& path) {
  Close();
  const int fd = OpenRegularFileForReading(path.c_str());
  if (fd < 0) return false;
  fd_ = fd;
  if (buf_ == nullptr) buf_ = new std::uint8_t[kBufferBytes];
  begin_ = end_ = 0;
  eof_ = error_ = false;
  return true;
}

void JexStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

const std::uint8_t* JexStream::Next(std::size_t n) {
  if (end_ - begin_ >= n) {
    const std::uint8_t* p = buf_ + begin_;
    begin_ += n;
    return p;
  }
  if (fd_ < 0 || n > kBufferBytes) return nullptr;
  const std::size_t held = end_ - begin_;
  // Unread bytes move to the front first, so a record split across two reads becomes contiguous.
  std::memmove(buf_, buf_ + begin_, held);
  begin_ = 0;
  end_ = held;
  while (end_ < n && !eof_ && !error_) {
    const ssize_t got = ::read(fd_, buf_ + end_, kBufferBytes - end_);
    if (got < 0) {
      if (errno == EINTR) continue;
      error_ = true;
    } else if (got == 0) {
      eof_ = true;
    } else {
      end_ += static_cast<std::size_t>(got);
    }
  }
  if (end_ < n) {
    begin_ = end_;  // the rest of the file is used up
    return nullptr;
  }
  begin_ = n;
  return buf_;
}

const std::uint8_t* JexStream::NextRecords(std::size_t record, std::size_t max_count, std::size_t* count) {
  if (record == 0 || max_count == 0) return nullptr;
  const std::uint8_t* const p = Next(record);  // refills the buffer when it holds no record
  if (p == nullptr) return nullptr;
  // Next has already taken one record. With 100-byte records and 250 bytes held, 150 remain, so n
  // is 1 + 150 / 100 = 2 and the last 50 bytes wait for the next refill.
  std::size_t n = 1 + (end_ - begin_) / record;
  if (n > max_count) n = max_count;
  begin_ += (n - 1) * record;
  *count = n;
  return p;
}

bool JexStream::Seek(std::int64_t position) {
  if (fd_ < 0 || position < 0) return false;
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return false;
  begin_ = end_ = 0;
  eof_ = false;
  return true;
}

std::int64_t JexStream::SeekToEnd() {
  if (fd_ < 0) return -1;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return -1;
  begin_ = end_ = 0;
  eof_ = true;
  return static_cast<std::int64_t>(end);
}

}  // namespace jexport
