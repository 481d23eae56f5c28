/*
 * Serves DOS file and disk requests through POSIX calls. Names pass through ResolveDosPath first,
 * and disk sizes are recast as clusters that fit 16-bit fields.
 */
#include "platform/dos_files.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "platform/dos_path.h"

namespace pc {

namespace {
constexpr std::uint64_t kSectorBytes = 512;
constexpr std::uint64_t kMaxSectorsPerCluster = 64;
constexpr std::uint64_t kMaxClusters = 65535;
}  // namespace

bool DosPathExists(std::string_view dos_name) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return lstat(ResolveDosPath(dos_name).c_str(), &st) == 0;
}

DosDiskFree DiskFreeFromBlocks(std::uint64_t block_size, std::uint64_t block_count,
                               std::uint64_t free_blocks) {
  // In bytes, with care: block_size x block_count can exceed 64 bits only on absurd
  // file systems, but the cut keeps every step in range.
  const std::uint64_t cap = kMaxClusters * kMaxSectorsPerCluster * kSectorBytes;
  // Cuts sizes at cap + 1, dividing first so that the product cannot overflow. That value still
  // gives 65535 clusters of 64 sectors.
  auto bytes = [&](std::uint64_t blocks) {
    if (block_size != 0 && blocks > cap / block_size) return cap + 1;
    return blocks * block_size;
  };
  const std::uint64_t total = bytes(block_count);
  const std::uint64_t avail = bytes(std::min(free_blocks, block_count));
  // Doubles the cluster until the count fits: 104857600 bytes are 204800 sectors, so it stops at 4
  // sectors and 51200 clusters.
  std::uint64_t spc = 1;
  while (spc < kMaxSectorsPerCluster && total / (spc * kSectorBytes) > kMaxClusters) spc *= 2;
  const std::uint64_t cluster = spc * kSectorBytes;
  DosDiskFree r;
  r.bytes_per_sector = static_cast<std::uint16_t>(kSectorBytes);
  r.sectors_per_cluster = static_cast<std::uint16_t>(spc);
  r.clusters_total = static_cast<std::uint16_t>(std::min(total / cluster, kMaxClusters));
  r.clusters_free = static_cast<std::uint16_t>(std::min(avail / cluster, kMaxClusters));
  return r;
}

bool DosGetDiskFree(int drive, DosDiskFree& out) {
  // The number is only checked for range; each valid drive reports the current directory's file
  // system.
  if (drive < 0 || drive > 26) return false;
  struct statvfs vfs {};
  if (statvfs(".", &vfs) != 0) return false;
  // f_blocks is counted in f_frsize units; f_bsize stands in when that is zero.
  const std::uint64_t block = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  // f_bavail leaves out blocks reserved for privileged users.
  out = DiskFreeFromBlocks(block, vfs.f_blocks, vfs.f_bavail);
  return true;
}

bool DosMakeDirectory(std::string_view dos_name) {
  // The process umask still removes bits from 0777.
  return mkdir(ResolveDosPath(dos_name).c_str(), 0777) == 0;
}

bool DosChangeDirectory(std::string_view dos_name) {
  return chdir(ResolveDosPath(dos_name).c_str()) == 0;
}

std::string DosCurrentDirectory() {
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf) == nullptr) return {};
  return buf;
}

}  // namespace pc
