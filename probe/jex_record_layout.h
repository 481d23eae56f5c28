// The layout of a recorded data file (".JEX"), one rule for the acquisition program's
// writer and the export programs' reader: which header blocks the file has, which blocks
// each sample record carries and where. It follows from what the header holds: the
// version text and the slots' status (JexHdr), the system configuration (JexSysConf,
// looked at only from version 3.99 on) and the user setup (Icomp, AdOn).
//
// The file version is the second word of SoftVer taken as a 32-bit float (0 when there
// is none), compared exactly with the 64-bit constants 2.39 and 3.99; n slots present
// (status 0), in ascending slot order:
//
//   header   below 3.99  JexHdr, UserSetup, JexSys, JexProc, then JexConf and JexCtl
//                        per present slot: 300 + 254n bytes
//            3.99 on     the same with JexSysConf after JexHdr: 324 + 254n bytes
//   record   per present slot JexDat (18), then
//                        from 2.39 to below 3.99, when Icomp is set: CompDat (6) and 2
//                          bytes nobody reads (26 a slot; the flag stands without
//                          present slots too)
//                        from 3.99, for each present slot: CompDat (6) when
//                          CompassInstalled, SensorDat (6) when TempInstalled or
//                          PressInstalled (the flags are set only when a slot is present)
//            then EventCounter (2), then the eight analog words (16) when the version
//            text holds the capitals "FDQ" and AdOn is set, whatever the version.
//
// The acquisition program's files ("FDQ 4.4", JexSysConf all zero) have the 3.99 header
// and records of 18n + 2 bytes, or 18n + 18 with the analog words.
#pragma once

#include <cstdint>

#include "probe/jex_file_records.h"
#include "probe/setup_records.h"

constexpr int kJexSlots = 8;
constexpr int kMaxJexRecordBytes = kJexSlots * (kJexDatBytes + kCompDatBytes + kSensorDatBytes) + 2 + 16;  // 258
constexpr int kJexCompPaddingBytes = 2;  // behind each compass block of files below 3.99

// Version thresholds, as the 64-bit constants the versions are compared with.
constexpr double kJexVersion229 = 2.29;
constexpr double kJexVersion239 = 2.39;
constexpr double kJexVersion399 = 3.99;

// The file version from the 8 characters of SoftVer: its second word (words as GetWord
// delimits them: leading blanks skipped, ended by a blank, line feed, carriage return or
// the end) converted as "%f" converts into a float, or 0 when that converts nothing.
float JexFileVersion(const char soft_ver[8]);
// The 32-bit version widened exactly and compared with a 64-bit constant.
inline bool VersionAtLeast(float version, double threshold) { return static_cast<double>(version) >= threshold; }
inline bool VersionAbove(float version, double threshold) { return static_cast<double>(version) > threshold; }
// Whether the version text (up to its first NUL, at most 8 characters) holds "FDQ".
bool HasFdqLetters(const char soft_ver[8]);

struct JexRecordLayout {
  float version = 0;
  bool system_config = false;  // the header carries JexSysConf
  std::int16_t header_bytes = 0;  // the offset of the first record (the reader's ConfLength)
  std::int16_t record_bytes = 0;  // one record (SampleLength)
  bool comp = false;    // compass blocks (RecordCompDat)
  bool sensor = false;  // sensor blocks (RecordSensorDat)
  bool analog = false;  // the analog words (RecordADDat)
  bool comp_padding = false;  // 2 bytes behind each compass block
  std::int8_t slots[kJexSlots] = {};  // the present slots, ascending
  int slot_count = 0;
  // Offsets in a record; -1 for a block the records do not carry.
  std::int16_t JexDat[kJexSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t CompDat[kJexSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t SensorDat[kJexSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t EventCounter = -1;
  std::int16_t JexADDat = -1;
};

// The layout of a file whose header holds `hdr`, `sys_conf` (ignored below 3.99: pass
// what the file has, or a zero block) and `setup`.
JexRecordLayout JexFileLayout(const JexHdrType& hdr, const JexSystemConfigType& sys_conf,
                              const UserSetupType& setup);
