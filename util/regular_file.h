// Opening a file for reading as every loader does: only a regular file, and never
// waiting. A named pipe without a writer would block the open for ever, and a terminal or
// a device (a name linked to /dev/urandom) would feed a reader endless bytes; such names
// are refused as a file that does not open is, so each loader gives its own "cannot
// open" result for them.
#pragma once

#include <cstdio>

// Opens `host_path` (a host path; a symbolic link is followed) for reading when it names
// a regular file. The open itself never blocks; the descriptor returned is blocking and
// close-on-exec. -1 with errno set when the file does not open, and when it is anything
// but a regular file (errno EINVAL, or EISDIR for a directory).
int OpenRegularFileForReading(const char* host_path);

// The same for a DOS name (resolved with pc::ResolveDosPath), as a binary stream;
// nullptr when refused.
std::FILE* OpenDosFileForReading(const char* dos_name);
