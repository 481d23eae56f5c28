// Whether a file can be opened for reading, as DOS answers it.
#pragma once

#include <cstdint>

// 1 when the DOS file name (platform/dos_path.h) names a file that opens for reading,
// else 0 (missing, bad path, no free handle, unreadable). A directory is not a file:
// DOS cannot open one, so it gives 0 here too.
std::int16_t FileExists(const char* name);
