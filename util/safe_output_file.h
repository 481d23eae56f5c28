// An output file that replaces an earlier file of the same name only when it is
// complete: a failed, refused or interrupted run leaves the earlier file as it was and
// nothing else behind. SaveConf, the export programs and their benchmark write through it.
//
// Where the bytes go until Commit, tried in this order:
// 1. An unnamed file in the target's directory (O_TMPFILE), linked into place when it is
//    complete: straight to the target's name when there is no earlier file, else to a
//    temporary name that is renamed over the target. Nothing shows in the directory
//    before that, so even a kill that cannot be caught (SIGKILL) leaves nothing; only a
//    kill in the instant between the link and the rename leaves the temporary name.
// 2. Where the file system has no unnamed files: a hidden temporary file beside the
//    target, ".NAME.XXXXXXXX.tmp", renamed over it. It is removed on every failure and
//    on the signals that end a program (HUP, INT, QUIT, TERM, PIPE, ALRM, XCPU, XFSZ,
//    USR1, USR2, unless the program ignores them); the signal then takes the course it
//    had before (the handler installed earlier, or the default action).
// 3. In place, when replacing would change the earlier file: it has more than one hard
//    link, its directory does not let us create a file, or the new file cannot be given
//    its owner and group. The target is opened and truncated only when the first byte
//    reaches it (at the first flush of the buffer, or at Commit), so a refusal decided
//    before that keeps the old content; a failure after it leaves the file incomplete.
//
// A symbolic link is followed to the file it names, which is written; the link stays.
// An existing target must be a regular file that opens for writing. A replacement keeps
// the earlier file's owner, group and permission bits; a new file gets 0666 less the
// umask.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The system calls the output goes through: the host's own by default. A test derives
// from this to make one step fail (a full disk, a refused rename, no unnamed files).
// Each has the POSIX call's contract: -1 with errno set on failure.
class OutputFileOps {
 public:
  virtual ~OutputFileOps() = default;
  // open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, mode).
  virtual int OpenUnnamed(const char* dir, unsigned mode);
  virtual int Open(const char* path, int flags, unsigned mode);
  virtual long Write(int fd, const void* data, unsigned long n);
  virtual int SetOwner(int fd, unsigned uid, unsigned gid);
  virtual int SetMode(int fd, unsigned mode);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  // Gives the unnamed file open on `fd` the name `path` (linkat); EEXIST when taken.
  virtual int Link(int fd, const char* path);
  virtual int Rename(const char* from, const char* to);
  virtual int Remove(const char* path);

  // The host's calls, shared.
  static OutputFileOps& Host();
};

class SafeOutputFile {
 public:
  struct Options {
    bool sync = false;                // Commit flushes the file to the disk first
    std::size_t buffer_bytes = 1 << 16;
  };
  enum class Method { kNone, kUnnamed, kTemporary, kInPlace };

  SafeOutputFile() : SafeOutputFile(OutputFileOps::Host(), Options{}) {}
  explicit SafeOutputFile(Options options) : SafeOutputFile(OutputFileOps::Host(), options) {}
  SafeOutputFile(OutputFileOps& ops, Options options);
  ~SafeOutputFile();  // an uncommitted file is discarded
  SafeOutputFile(const SafeOutputFile&) = delete;
  SafeOutputFile& operator=(const SafeOutputFile&) = delete;

  // Prepares to write `path` (a host path). False, with nothing on disk changed, when the
  // target is not a regular file, an existing one does not open for writing, or no file
  // can be made in its directory.
  bool Create(const std::string& path);

  // Buffered; false once any write has failed (the failure stays until the end).
  bool Write(const void* data, std::size_t n);
  bool Failed() const { return failed_; }

  // Writing in place in the buffer: Space gives room for at least n bytes (n at most
  // the buffer's size), or nullptr once a write has failed; the caller writes up to
  // SpaceEnd() at most, then Advance takes the bytes up to `end`.
  char* Space(std::size_t n) {
    if (failed_ || method_ == Method::kNone) return nullptr;
    if (capacity_ - used_ < n && !FlushBuffer()) return nullptr;
    return buf_.get() + used_;
  }
  void Advance(const char* end) { used_ = static_cast<std::size_t>(end - buf_.get()); }
  char* SpaceEnd() const { return buf_.get() + capacity_; }

  // Writes what is buffered and puts the file in place. False on any failure: then an
  // earlier file is kept (unless it was being written in place) and nothing is left.
  bool Commit();

  // A refused run, before any byte was written: an earlier file is kept as it was; when
  // there was none, the target is left as an empty file (as a run that created its
  // output and then stopped leaves it). After bytes were written, the same as Discard.
  void AbandonEmpty();

  // A failed run: the new bytes are dropped, nothing is left behind.
  void Discard();

  // The file written: the path given, or the file its symbolic links lead to.
  const std::string& path() const { return target_; }
  Method method() const { return method_; }

 private:
  bool CreateReplacement();
  bool OpenInPlace();
  bool WriteOut(const char* p, std::size_t n);
  bool FlushBuffer();
  bool LinkIntoPlace();
  void Close();

  OutputFileOps& ops_;
  Options options_;
  std::string target_;
  std::string temp_;  // the named temporary (method kTemporary, or while linking)
  Method method_ = Method::kNone;
  int fd_ = -1;
  bool existed_ = false;
  unsigned mode_ = 0, uid_ = 0, gid_ = 0;
  bool failed_ = false;
  std::unique_ptr<char[]> buf_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::size_t written_ = 0;
};
