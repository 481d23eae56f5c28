// The log of everything received: a DOS text file, so each line feed reaches it as a
// carriage return and a line feed. Bytes are gathered and written in runs (when the
// buffer fills, when the first byte gathered is 100 ms old, when the terminal has
// nothing else to do, and when the log closes), so that a fast line costs few writes and
// the file is never far behind the screen.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class LogFile {
 public:
  LogFile() = default;
  ~LogFile() { Close(); }
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates the file `dos_name` for text writing, emptying an existing one. False, with
  // the log closed, when it cannot be created.
  bool Open(const std::string& dos_name);
  // Writes what is gathered and closes the file; nothing (true) when no log is open.
  // False when a write or the close failed.
  bool Close();

  bool is_open() const { return fd_ >= 0; }
  // The name as the user gave it, while the log is open and after a write to it failed;
  // empty after Close.
  const std::string& name() const { return name_; }

  // Adds received bytes to the log (each line feed as CR LF); nothing (true) when no
  // log is open. False when the write this call made failed: the log is then closed,
  // with what could not be written lost, and failure() tells why.
  bool Write(const char* bytes, std::size_t n);
  // Writes what is gathered. False as Write.
  bool Flush();

  // The reason of the last failed write or close (strerror); empty after a good Open.
  const std::string& failure() const { return failure_; }

 private:
  static constexpr std::size_t kBufferBytes = 8192;
  static constexpr std::chrono::milliseconds kLongestWait{100};

  int fd_ = -1;
  std::string name_;
  std::string buffer_;
  std::chrono::steady_clock::time_point first_gathered_;  // of what the buffer holds
  std::string failure_;
};
