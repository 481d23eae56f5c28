// The data-file reader that every export program links: it reads the header of a ".JEX"
// file of the current layout or of an older one, works out which optional blocks each
// sample record carries and how long the header and a record are, unpacks one record at
// a time into per-slot tables, and lists the slots that the file holds. It opens and
// closes nothing and prints nothing; the program opens FpJex and reports failures.
//
// Layouts, by the file version (the second word of SoftVer as a 32-bit float, 0 when
// there is none; compared exactly with the 64-bit constants below):
//   header  below 3.99: JexHdr, UserSetup, JexSys, JexProc, then JexConf+JexCtl per
//                       present slot; ConfLength 300 + 254n
//           3.99 on:    the same with JexSysConf after JexHdr; ConfLength 324 + 254n
//   slot block of a sample: JexDat (18); from 2.39 to below 3.99 with Icomp non-zero
//           CompDat and 2 skipped bytes (26); from 3.99 CompDat when a compass is
//           installed, SensorDat when a temperature or pressure sensor is
//   then the event counter (2) and, when SoftVer holds "FDQ" and AdOn is set, eight
//   analog words (16).
#pragma once

#include <cstdint>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_file_records.h"
#include "probe/jex_sys.h"
#include "probe/setup_records.h"
#include "programs/export/jexread/jex_stream.h"

namespace jexread {

constexpr int kSlots = 8;
constexpr int kMaxSampleBytes = 8 * 30 + 2 + 16;  // 258

// Version thresholds as the 64-bit constants the tests compare with.
constexpr double kVersion229 = 2.29;
constexpr double kVersion239 = 2.39;
constexpr double kVersion399 = 3.99;

// The file version from the 8 characters of SoftVer: its second word (words as GetWord
// delimits them: leading blanks skipped, ended by a blank, line feed, carriage return or
// the end) converted as "%f" converts into a float, or 0 when that converts nothing.
float JexFileVersion(const char soft_ver[8]);
// The 32-bit version widened exactly and compared with a 64-bit constant.
inline bool VersionAtLeast(float version, double threshold) {
  return static_cast<double>(version) >= threshold;
}
inline bool VersionAbove(float version, double threshold) {
  return static_cast<double>(version) > threshold;
}
// Whether the version text (up to its first NUL, at most 8 characters) holds "FDQ".
bool HasFdqLetters(const char soft_ver[8]);

// Results of ReadJexConf and ReadJexSample.
constexpr int kReadOk = 0;
constexpr int kReadShort = 1;  // the file ended (a short header, the end of the samples)
constexpr int kReadError = 2;  // the system reported a read error

// Where the blocks of one record lie, in bytes from the record's start; -1 for a block
// the records do not carry.
struct RecordLayout {
  std::int16_t JexDat[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t CompDat[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t SensorDat[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t EventCounter = -1;
  std::int16_t JexADDat = -1;
};

// The reader's state: one file, read once. Slots absent from the file keep zero
// entries in every per-slot table.
struct JexReader {
  JexStream FpJex;
  JexHdrType JexHdr;
  JexSystemConfigType JexSysConf;
  UserSetupType UserSetup;
  JexSysParType JexSys;
  JexProcParType JexProc;
  JexConfType JexConf[kSlots];
  JexCtlType JexCtl[kSlots];
  JexDatType JexDat[kSlots];
  CompDatType CompDat[kSlots];
  SensorDatType SensorDat[kSlots];
  std::int16_t EventCounter = 0;
  std::int16_t JexADDat[8] = {};
  float SoftwareVersion = 0;
  std::int16_t RecordCompDat = 0;
  std::int16_t RecordSensorDat = 0;
  std::int16_t RecordADDat = 0;
  float PressScale = 0;
  float PressOffset = 0;
  std::int16_t ConfLength = 0;    // bytes of the header: the first record's offset
  std::int16_t SampleLength = 0;  // bytes of one record
  RecordLayout Layout;            // of a record of SampleLength bytes
  std::int16_t ProbesInFile[kSlots] = {};
  std::int16_t NprobesInFile = 0;

  bool SlotPresent(int slot) const { return JexHdr.ProbeStatus[slot] == 0; }

  // Reads the header from the stream's start. kReadOk with every block read whole and
  // the stream at the first record; kReadShort at the first block the file ends in, or
  // kReadError, leaving what was read so far (ConfLength, SampleLength incomplete).
  int ReadJexConf();
  // Reads and unpacks one record of `sample_length` bytes (callers pass SampleLength).
  // kReadShort when fewer bytes remain (a partial last record is the end of the file)
  // and kReadError on a read error; the tables then keep the previous sample.
  int ReadJexSample(std::int16_t sample_length);
  // Fills ProbesInFile and NprobesInFile from JexHdr.ProbeStatus.
  void GetProbesInFile();

  // The present slots in ascending order, as ReadJexConf found them (for the record walk).
  std::int8_t present_slots[kSlots] = {};
  int present_count = 0;

  // Byte offset of sample s (from 1), in 64 bits: long files pass 2 GB.
  std::int64_t SampleOffset(std::int64_t s) const {
    return ConfLength + (s - 1) * static_cast<std::int64_t>(SampleLength);
  }
  // Whole records in a file of `bytes` bytes (a partial last record does not count).
  std::int64_t SamplesIn(std::int64_t bytes) const {
    return SampleLength > 0 && bytes > ConfLength ? (bytes - ConfLength) / SampleLength : 0;
  }
};

}  // namespace jexread
