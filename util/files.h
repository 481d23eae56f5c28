// File services the programs share: whether a file exists or can be created, the name
// of an automatically named recording file, and a disk's free space and drive number.
// File names are DOS names (platform/dos_path.h). Nothing here prints or records an
// error; the results say all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "util/datetime.h"

// The free-space record of the DOS disk service (platform/dos_files.h).
struct DFreeType {
  std::uint16_t ClAvail = 0;   // free clusters
  std::uint16_t ClTotal = 0;   // all clusters
  std::uint16_t BperSect = 0;  // bytes per sector
  std::uint16_t SperCl = 0;    // sectors per cluster
};

// 1 when a directory entry of that name exists (tested on the file system, so a file
// the program may not read still exists), else 0.
int FileAlreadyExists(const char* Fname);

// For an existing file: 1 when it can be opened for writing, 0 otherwise; the file is
// neither changed nor truncated. For a new name: creates the file exclusively, deletes
// it again and gives 1; 0 when it cannot be created (nothing is left behind). Only a
// file that this call made is ever deleted.
int FileCanBeCreated(const char* Fname);

// Fname := Prefix, one character each for the year, month, day and hour, the minute as
// two digits, '.', Ext. A value v is coded as '0' + v below 10 and 'A' + v - 10 from 10
// on; the year's v is (year - 1990) modulo 36 taken from 0 to 35, so every year gives a
// digit or a capital letter (1990 '0', 2000 'A', 2025 'Z', 2026 '0' again, 1980 'Q').
// Example: AB, 1997-03-05 14:07, JEX give AB735E07.JEX. The name is cut to fit
// `FnameSize` bytes with its terminator; false when it had to be cut.
bool MakeFileName(const char* Prefix, const DateTimeType& dt, const char* Ext, char* Fname,
                  std::size_t FnameSize);

// Fills `df` for drive `Dr` (0 current, 1 A:, ...); false when the drive cannot be
// queried (`df` then unchanged).
bool GetDiskFree(int Dr, DFreeType& df);
// Free bytes of drive `Dr`: ClAvail x BperSect x SperCl, at most 0x7FFF8000 (the
// fields are chosen so that it fits a signed 32-bit number); 0 when the drive cannot
// be queried.
std::uint32_t GetDiskSpace(int Dr);

// Drive number of a path, A: = 1 ("c:\x" 3); a path without a drive letter gives the
// current drive's number.
int GetDiskNumber(const char* Fname);
