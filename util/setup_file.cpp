/*
 * Saves a setup record with a 16-bit checksum behind it and checks that sum when the record is
 * loaded again. Loading reads straight into the caller's memory, so a damaged file is noticed only
 * after the record has been overwritten. Saving goes through SafeOutputFile, whose Commit puts the
 * new file in place as the last step.
 */
#include "util/setup_file.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_path.h"
#include "util/checksum.h"
#include "util/regular_file.h"
#include "util/safe_output_file.h"

namespace {

// A negative size counts as zero instead of becoming a huge unsigned length.
std::size_t Count(std::int16_t n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// Reads up to `n` bytes; returns how many arrived before the end of the file or an error.
std::size_t ReadFully(int fd, std::uint8_t* p, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    ssize_t r = ::read(fd, p + got, n - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

}  // namespace

int LoadConf(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes) {
  std::string host = pc::ResolveDosPath(ConfFile);
  int fd = OpenRegularFileForReading(host.c_str());
  if (fd < 0) return 1;
  std::size_t n = Count(ConfNbytes);
  auto* record = static_cast<std::uint8_t*>(ConfPtr);
  std::uint8_t stored[2];
  bool whole = ReadFully(fd, record, n) == n && ReadFully(fd, stored, 2) == 2;
  ::close(fd);
  if (!whole) return 2;
  // Low byte first: stored bytes 0x34 0x12 give 0x1234.
  std::uint16_t sum = static_cast<std::uint16_t>(stored[0] | (stored[1] << 8));
  return sum == ComputeCheckSum(record, ConfNbytes) ? 0 : 2;
}

int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes) {
  return SaveConf(ConfFile, ConfPtr, ConfNbytes, OutputFileOps::Host());
}

int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes,
             OutputFileOps& ops) {
  const std::string host = pc::ResolveDosPath(ConfFile);
  SafeOutputFile file(ops, {.sync = true, .buffer_bytes = 1024});
  if (host.empty() || !file.Create(host)) return 1;
  const auto* record = static_cast<const std::uint8_t*>(ConfPtr);
  const std::uint16_t sum = ComputeCheckSum(record, ConfNbytes);
  const std::uint8_t stored[2] = {static_cast<std::uint8_t>(sum), static_cast<std::uint8_t>(sum >> 8)};
  // The first failure skips the remaining calls, and without a successful Commit the destructor of
  // `file` discards what was prepared.
  const bool ok = file.Write(record, Count(ConfNbytes)) && file.Write(stored, 2) && file.Commit();
  return ok ? 0 : 1;
}
