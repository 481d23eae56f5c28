// PRBDIAG's output file: every pass of the loop appends its 200 lines, each preceded by
// a DOS line break (CR LF), so the file begins with an empty line and has no line break
// at its end:
//
//   "\r\n%3d %4d %4d %4d"   time of the sample in RAM cycles (0, 3, ..., 597), then the
//                           amplitudes of beams 1, 2 and 3
//
// No header; the passes follow one another.
#pragma once

#include <cstdint>
#include <string>

// The name as the program keeps it: 39 characters and the terminator.
constexpr int kFdataSize = 40;

// One pass's lines: `nsamp` lines of time x[i] and samples i of the three profiles
// (nsamp words each, beam after beam).
std::string FormatProfilePass(const std::int16_t* x, const std::int16_t* profiles, int nsamp);

class ProfileFile {
 public:
  ProfileFile() = default;
  ~ProfileFile() { Close(); }
  ProfileFile(const ProfileFile&) = delete;
  ProfileFile& operator=(const ProfileFile&) = delete;

  // Creates the DOS-named file anew (an existing file is emptied). False, with nothing
  // created, for a name longer than kFdataSize - 1; false when it cannot be created.
  bool Create(const char* dos_name);
  bool is_open() const { return fd_ >= 0; }
  // Writes one pass. False when it cannot be written whole (a full disk): the file is
  // then cut back to the passes written before, so it never ends in a part of a pass.
  bool AppendPass(const std::string& lines);
  // Closes the file; false when the close reports an error. Nothing when not open.
  bool Close();

 private:
  int fd_ = -1;
  std::int64_t length_ = 0;  // bytes of the whole passes written
};
