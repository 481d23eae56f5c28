// Setup-record files: one record's bytes exactly as given, then their checksum
// (ComputeCheckSum), 2 bytes low byte first; nothing else, so a file is ConfNbytes + 2
// bytes long. File names are DOS names as the programs give them ("JEXUSER.SET",
// "C:\DATA\PROBE1.CFG"), resolved on the host with pc::ResolveDosPath. Neither function
// prints anything or touches an error buffer.
#pragma once

#include <cstdint>

class OutputFileOps;

// Reads the record into `ConfPtr` and checks it. Returns
//   0  the record and its checksum were read whole and the checksum matches;
//   1  the file cannot be opened for reading (missing, not accessible, or not a
//      regular file: a directory, a named pipe, a device; the open never waits); the
//      record is untouched;
//   2  the file is shorter than ConfNbytes + 2 bytes, or the checksum differs; the
//      record then holds what the file supplied and must not be used.
// Bytes behind the checksum are ignored.
int LoadConf(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes);

// Writes the record and its checksum so that the file is either the old one or the
// whole new one (SafeOutputFile, util/safe_output_file.h): every write, the flush to disk
// and the close are checked before the new file takes the old one's place, a symbolic
// link is written through, and an existing file keeps its owner, group and permission
// bits. A file with other hard links, or in a directory where no file can be made, is
// written in place; a failure there leaves it incomplete. Returns 0 on success and 1 on
// any failure. An existing target that cannot be opened for writing, or that is not a
// regular file, gives 1 and is left alone. `ops` lets a test make one step fail.
int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes);
int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes,
             OutputFileOps& ops);
