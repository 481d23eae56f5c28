#include "util/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_path.h"

namespace {

// 1 when the existing file at `path` opens for writing; nothing is written, the file
// is not truncated (and a FIFO without a reader does not block the open).
int OpensForWriting(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  close(fd);
  return 1;
}

char CodeChar(int v) { return static_cast<char>(v < 10 ? '0' + v : 55 + v); }

}  // namespace

int FileAlreadyExists(const char* Fname) { return pc::DosPathExists(Fname) ? 1 : 0; }

int FileCanBeCreated(const char* Fname) {
  const std::string path = pc::ResolveDosPath(Fname);
  if (pc::DosPathExists(Fname)) return OpensForWriting(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Made by someone else since the test above: it exists now, and stays untouched.
    return errno == EEXIST ? OpensForWriting(path) : 0;
  }
  close(fd);
  unlink(path.c_str());
  return 1;
}

bool MakeFileName(const char* Prefix, const DateTimeType& dt, const char* Ext, char* Fname,
                  std::size_t FnameSize) {
  const int year = static_cast<std::int16_t>(dt.year - 1990);
  const int year_code = ((year % 36) + 36) % 36;
  const char codes[5] = {CodeChar(year_code), CodeChar(dt.month), CodeChar(dt.day),
                         CodeChar(dt.hour), '\0'};
  if (FnameSize == 0) return false;
  const int n = std::snprintf(Fname, FnameSize, "%s%s%02d.%s", Prefix, codes, dt.minute, Ext);
  return n >= 0 && static_cast<std::size_t>(n) < FnameSize;
}

bool GetDiskFree(int Dr, DFreeType& df) {
  pc::DosDiskFree f;
  if (!pc::DosGetDiskFree(Dr, f)) return false;
  df.ClAvail = f.clusters_free;
  df.ClTotal = f.clusters_total;
  df.BperSect = f.bytes_per_sector;
  df.SperCl = f.sectors_per_cluster;
  return true;
}

std::uint32_t GetDiskSpace(int Dr) {
  DFreeType df;
  if (!GetDiskFree(Dr, df)) return 0;
  return std::uint32_t{df.ClAvail} * df.BperSect * df.SperCl;
}

int GetDiskNumber(const char* Fname) {
  if (Fname[0] != '\0' && Fname[1] == ':') {
    char c = Fname[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c - 64;
  }
  return pc::kCurrentDriveNumber;
}
