// An output file that replaces an earlier file of the same name only when the run
// succeeds. Bytes go to a temporary file in the same directory, which Commit renames over
// the target; a run that fails or is refused leaves any earlier file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace jexout {

class SafeOutputFile {
 public:
  SafeOutputFile() = default;
  ~SafeOutputFile();  // an uncommitted file is discarded
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Succeeds when `path` could be created or an existing file of that name could be
  // opened for writing, and the temporary file was made. Nothing on disk changes when it
  // fails.
  bool Create(const std::string& path);

  // Buffered; false once any write has failed (the failure stays until the end).
  bool Write(const char* data, std::size_t n);
  bool Failed() const { return failed_; }

  // Writing in place: Space gives room for at least n bytes (n up to 64 KB) in the
  // buffer, or nullptr once a write has failed; Advance takes the bytes up to `end`.
  char* Space(std::size_t n) {
    if (failed_ || fd_ < 0) return nullptr;
    if (kBufferBytes - used_ < n && !FlushBuffer()) return nullptr;
    return buf_ + used_;
  }
  bool Advance(const char* end) {
    used_ = static_cast<std::size_t>(end - buf_);
    return true;
  }
  // The end of the room that Space gave: a caller may write up to it, then Advance.
  char* SpaceEnd() const { return buf_ + kBufferBytes; }

  static constexpr std::size_t kBufferBytes = 1 << 20;

  // Writes what is buffered, closes and renames over the target (keeping an earlier
  // file's permissions). false on any failure: then the temporary file is removed and an
  // earlier file kept.
  bool Commit();

  // A refused run: no earlier file is touched; when there was none, the target is left
  // empty (as a run that created its output and then stopped leaves it).
  void AbandonEmpty();

  // A failed run: the temporary file is removed, nothing else.
  void Discard();

  const std::string& path() const { return path_; }

 private:
  bool FlushBuffer();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool existed_ = false;
  unsigned mode_ = 0;
  bool failed_ = false;
  char* buf_ = nullptr;
  std::size_t used_ = 0;
  std::size_t written_ = 0;
};

}  // namespace jexout
