/*
 * Frames a record with a 2-byte checksum on append and verifies it on load, through POSIX file
 * descriptors. Reads and writes go through loops that finish partial transfers. An append notes
 * the file's length first, so that a failed one can be undone.
 */
#include "ui/text/forms/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <algorithm>
#include <vector>

#include "platform/dos_path.h"
#include "util/byte_order.h"
#include "util/checksum.h"

namespace {

// A negative count becomes 0; cast directly, -1 would turn into a huge length.
std::size_t Count(std::int16_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

std::size_t ReadFully(int fd, std::uint8_t* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    // End of file and read errors both end here; the caller sees a count below n.
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

bool WriteFully(int fd, const std::uint8_t* p, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w = ::write(fd, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

int LoadConfOffset(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes, std::int32_t Offset) {
  const std::string path = pc::ResolveDosPath(ConfFile);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  struct stat st {};
  // A directory can be opened read-only, so it is turned away here with 1 instead of failing later
  // with 2.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return 1;
  }
  int result = 2;
  // A seek past the end succeeds; the short read after it is what gives 2 then.
  if (Offset >= 0 && ::lseek(fd, Offset, SEEK_SET) == Offset) {
    const std::size_t n = Count(ConfNbytes);
    auto* record = static_cast<std::uint8_t*>(ConfPtr);
    std::uint8_t sum[2];
    if (ReadFully(fd, record, n) == n && ReadFully(fd, sum, 2) == 2 &&
        GetLe16(sum) == ComputeCheckSum(record, ConfNbytes))
      result = 0;
  }
  ::close(fd);
  return result;
}

int SaveConfAppend(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes) {
  const std::string path = pc::ResolveDosPath(ConfFile);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return 1;
  // O_APPEND already sends the writes to the end; the seek is there to learn the length to cut
  // back to.
  const off_t before = ::lseek(fd, 0, SEEK_END);
  if (before < 0) {
    ::close(fd);
    return 1;
  }
  const std::size_t n = Count(ConfNbytes);
  std::vector<std::uint8_t> bytes(n + 2);
  const auto* record = static_cast<const std::uint8_t*>(ConfPtr);
  std::copy(record, record + n, bytes.begin());
  PutLe16(bytes.data() + n, ComputeCheckSum(record, ConfNbytes));
  if (!WriteFully(fd, bytes.data(), bytes.size())) {
    // A short write would leave part of a record and misalign every later one.
    if (::ftruncate(fd, before) != 0) {
      // Nothing more can be done for the file; the result says it failed.
    }
    ::close(fd);
    return 1;
  }
  // close can report a delayed write error. The descriptor is gone by then, so the file is cut
  // back by name.
  if (::close(fd) != 0) {
    if (::truncate(path.c_str(), before) != 0) {
      // As above: the result already reports the failure.
    }
    return 1;
  }
  return 0;
}
