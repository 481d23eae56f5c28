// Setup-record files: one record's bytes exactly as given, then their checksum
// (ComputeCheckSum), 2 bytes low byte first; nothing else, so a file is ConfNbytes + 2
// bytes long. File names are DOS names as the programs give them ("JEXUSER.SET",
// "C:\DATA\PROBE1.CFG"), resolved on the host with pc::ResolveDosPath. Neither function
// prints anything or touches an error buffer.
#pragma once

#include <cstdint>

// Reads the record into `ConfPtr` and checks it. Returns
//   0  the record and its checksum were read whole and the checksum matches;
//   1  the file cannot be opened for reading (missing, not accessible, not a file);
//      the record is untouched;
//   2  the file is shorter than ConfNbytes + 2 bytes, or the checksum differs; the
//      record then holds what the file supplied and must not be used.
// Bytes behind the checksum are ignored.
int LoadConf(const char* ConfFile, void* ConfPtr, std::int16_t ConfNbytes);

// The file operations SaveConf goes through: the host's own by default. A test derives
// from this to make one step fail (a full disk, a failing close, a refused rename).
// Each has the POSIX call's contract: -1 with errno set on failure.
class ConfFileOps {
 public:
  virtual ~ConfFileOps() = default;
  virtual int Open(const char* path, int flags, unsigned mode);
  virtual long Write(int fd, const void* data, unsigned long n);
  virtual int SetMode(int fd, unsigned mode);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
  virtual int Remove(const char* path);
};

// Writes the record and its checksum so that the file is either the old one or the
// whole new one: the bytes go to a temporary file in the same directory, every write,
// the flush to disk and the close are checked, and the temporary file is then renamed
// over `ConfFile`. An existing file keeps its permission bits. Returns 0 on success
// and 1 on any failure, with the old file as it was and no temporary file left. An
// existing target that cannot be opened for writing, or that is not a regular file,
// gives 1 and is left alone.
int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes);
int SaveConf(const char* ConfFile, const void* ConfPtr, std::int16_t ConfNbytes,
             ConfFileOps& ops);
