// The data-file reader that every export program links: it reads the header of a ".JEX"
// file of the current layout or of an older one, takes from it the layout of the sample
// records (JexFileLayout, probe/jex_record_layout.h, the rule the writer follows too),
// unpacks one record at a time into per-slot tables, and lists the slots that the file
// holds. It opens and closes nothing and prints nothing; the program opens FpJex and
// reports failures.
#pragma once

#include <cstdint>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_file_records.h"
#include "probe/jex_record_layout.h"
#include "probe/jex_sys.h"
#include "probe/setup_records.h"
#include "programs/export/jexread/jex_stream.h"

namespace jexport {

constexpr int kSlots = kJexSlots;
constexpr int kMaxSampleBytes = kMaxJexRecordBytes;

// Results of ReadJexConf and ReadJexSample.
constexpr int kReadOk = 0;
constexpr int kReadShort = 1;  // the file ended (a short header, the end of the samples)
constexpr int kReadError = 2;  // the system reported a read error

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
  JexRecordLayout Layout;         // of the file, from its header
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

  // Byte offset of sample s (from 1), in 64 bits: long files pass 2 GB.
  std::int64_t SampleOffset(std::int64_t s) const {
    return ConfLength + (s - 1) * static_cast<std::int64_t>(SampleLength);
  }
  // Whole records in a file of `bytes` bytes (a partial last record does not count).
  std::int64_t SamplesIn(std::int64_t bytes) const {
    return SampleLength > 0 && bytes > ConfLength ? (bytes - ConfLength) / SampleLength : 0;
  }
};

}  // namespace jexport
