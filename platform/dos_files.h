// DOS file and disk services on the host file system, for names as DOS programs give
// them (resolved with pc::ResolveDosPath, platform/dos_path.h).
//
// Drives: every drive letter is the host's file system seen from the current directory
// (dos_path.h), and the current drive is C: (number 3, counted from A: = 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The current drive counted from A: = 1 (DOS function 19h gives it counted from 0).
constexpr int kCurrentDriveNumber = 3;

// True when the name is an existing directory entry of any kind (file, directory,
// link), whether or not the program could open it.
bool DosPathExists(std::string_view dos_name);

// The free-space record of DOS function 36h.
struct DosDiskFree {
  std::uint16_t clusters_free = 0;
  std::uint16_t clusters_total = 0;
  std::uint16_t bytes_per_sector = 0;
  std::uint16_t sectors_per_cluster = 0;
};

// DOS function 36h for drive `drive` (0 the current drive, 1 A:, 2 B:, ... 26 Z:), from
// the host file system of the current directory (statvfs). Sectors are 512 bytes and a
// cluster is the smallest power of two of 1 to 64 sectors that counts the whole disk in
// at most 65535 clusters; larger disks, and free space beyond 65535 clusters, are cut at
// 65535 clusters of 64 sectors. So the product of free clusters, bytes per sector and
// sectors per cluster is at most 65535 x 32768 = 0x7FFF8000 bytes and always fits a
// signed 32-bit number. False for a drive outside 0-26 or a failed statvfs; `out` is
// then unchanged.
bool DosGetDiskFree(int drive, DosDiskFree& out);

// The free-space record for a file system of `block_count` blocks of `block_size`
// bytes, `free_blocks` of them free to the program (the rule above).
DosDiskFree DiskFreeFromBlocks(std::uint64_t block_size, std::uint64_t block_count,
                               std::uint64_t free_blocks);

// DOS functions 39h (make directory) and 3Bh (change directory). False on failure.
bool DosMakeDirectory(std::string_view dos_name);
bool DosChangeDirectory(std::string_view dos_name);
// The current directory as a host path that DosChangeDirectory takes back; empty when
// it cannot be had.
std::string DosCurrentDirectory();

}  // namespace pc
