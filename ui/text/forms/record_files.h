// Files of several setup records one after the other, each a record's bytes followed by
// its checksum (ComputeCheckSum, 2 bytes low byte first), as util/setup_file.h frames a
// single one: a file of repeated appends of records of one size holds record k at byte
// k x (size + 2). File names are DOS names (pc::ResolveDosPath). Nothing is printed.
#pragma once

#include <cstdint>

// Reads the record at byte `Offset` of the file into `ConfPtr` and checks it. Returns
//   0  the record and its checksum were read whole and the checksum matches;
//   1  the file cannot be opened for reading; the record is untouched;
//   2  the offset cannot be reached, the file ends before the checksum, or the
//      checksum differs; the record may then hold part of what the file supplied.
int LoadConfOffset(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes, std::int32_t Offset);

// Appends the record and its checksum to the file, creating it when missing. 0 when
// everything was written and the file closed; 1 when the file cannot be opened, or when
// a write or the close fails: the file is then cut back to its length before the
// append, so it never holds part of a record and the later records stay aligned.
int SaveConfAppend(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes);
