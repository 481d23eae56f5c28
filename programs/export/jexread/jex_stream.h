// The open data file that the reader reads from (the programs' FpJex): buffered binary
// reading with 64-bit positions, telling the end of the file from a read error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jexport {

class JexStream {
 public:
  JexStream() = default;
  ~JexStream();
  JexStream(const JexStream&) = delete;
  JexStream& operator=(const JexStream&) = delete;

  // Opens a regular file for binary reading (never waiting on a named pipe); false when it
  // cannot: missing, unreadable, a directory, a pipe, a device.
  bool Open(const std::string& path);
  void Close();

  // The next n bytes of the file (n at most kBufferBytes), valid until the next call; the
  // position moves past them. nullptr when fewer than n bytes remain (the end of the
  // file, a partial record) or a read failed (then error() is true).
  const std::uint8_t* Next(std::size_t n);
  // Whole records of `record` bytes (record at most kBufferBytes): as many as are
  // buffered, at most `max_count`, reading more only when not one is buffered; their
  // number in *count (at least 1). The position moves past them. nullptr as for Next.
  const std::uint8_t* NextRecords(std::size_t record, std::size_t max_count, std::size_t* count);

  // Moves to an absolute position; false when the system refuses it.
  bool Seek(std::int64_t position);
  // Moves to the end of the file and gives that position, the file's size; -1 on failure.
  std::int64_t SeekToEnd();

  bool error() const { return error_; }

  static constexpr std::size_t kBufferBytes = 1 << 18;

 private:
  int fd_ = -1;
  std::uint8_t* buf_ = nullptr;
  std::size_t begin_ = 0;  // first unread byte in buf_
  std::size_t end_ = 0;    // end of the bytes held
  bool eof_ = false;
  bool error_ = false;
};

}  // namespace jexport
