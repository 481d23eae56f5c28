// The recorded data file (".JEX") as FDQ writes it: its header, its fixed-length sample
// records, the 2048-byte sample buffer and its flush rule, standard and automatic files,
// and the partitioning of automatic files by hour or by size.
//
// File layout (n = slots whose JexHdr.ProbeStatus is 0, in ascending slot order):
//      0  JexHdrType           24   version text "FDQ 4.4", start time, slot status
//     24  JexSystemConfigType  24   JexSysConf, never filled by FDQ: 24 zero bytes
//     48  UserSetupType       248   the user setup when the file was created
//    296  JexSysParType        10   run timing
//    306  JexProcParType       18   processing parameters
//    324 + 254k  JexConfType  164   k-th recorded slot, k = 0 .. n-1
//    488 + 254k  JexCtlType    90
//    324 + 254n  samples of L bytes each, back to back
// A sample record is, per recorded slot, its JexDat entry (18 bytes; then CompDat 6 and
// SensorDat 6 when JexSysConf says a compass or a sensor is installed, which FDQ never
// does), then EventCounter (int16) and, when the setup's AdOn is set, the eight analog
// words JexADDat (int16 each): L = 18n + 2, or 18n + 18 with the analog words. No marker,
// no checksum. The header and the records follow JexFileLayout (probe/jex_record_layout.h),
// the rule the export programs read them by, worked out from the header as written, so
// the records always carry what their header says.
//
// Buffering: records gather in FileBuff; once it holds more than 1500 bytes it is
// appended to the file, which is opened for each flush and closed again, so that the
// file on disk is complete up to the last flush.
//
// Every function returns 0 on success and 1 on failure, after appending its message
// (AddJexErrMsg) to the error text; %s is the file name UserSetup.RF:
//   "File: %s CANNOT be created"                   the file cannot be created
//   " File: %s already exists. CANNOT overwrite "  automatic name taken (see below)
//   "Disk Full or Bad media writing to file: %s"   header or flush cannot be written
#pragma once

#include <cstdint>

#include "probe/jex_file_records.h"
#include "probe/jex_record_layout.h"

constexpr int kFileBuffBytes = 2048;
constexpr int kFlushAbove = 1500;  // a flush follows the record that passes this
constexpr int kJexHeaderFixedBytes = 324;
constexpr int kJexHeaderSlotBytes = 254;  // JexConf and JexCtl of one recorded slot

// The header block of the file being written: FDQ sets SoftVer and ProbeStatus at the
// start of every run, the writer StartTime for each file. ProbeStatus alone decides
// which slots have header and sample blocks.
extern JexHdrType JexHdr;
// Written into every header as it stands (FDQ leaves it zero).
extern JexSystemConfigType JexSysConf;

// Writer state.
extern std::uint8_t FileBuff[kFileBuffBytes];
extern std::int16_t BytesInBuff;        // bytes waiting in FileBuff
extern std::int64_t BytesInFile;        // header and flushed samples of the current file
extern std::int16_t FileCreationHour;   // hour (0-23) at which the current file was made
extern float BytesToHours;              // recording hours per byte: 1 / (L x SR x 3600)
extern std::int32_t DiskNumber;         // drive of the file (A: = 1)
extern std::int32_t DiskSpace;          // free bytes on that drive, after the last flush
// The optional blocks after each slot's JexDat entry, recorded when the layout has them.
extern CompDatType CompDat[8];
extern SensorDatType SensorDat[8];
// The current sample's analog-input words, channel 0 first (12-bit counts), as the
// acquisition loop's ReadAnlgSample left them; recorded when the setup's AdOn is set (FDQ
// sets RecordADDat from it at the start of every run).
extern std::int16_t JexADDat[8];

// Header bytes and bytes of one sample record, for JexHdr, JexSysConf and UserSetup as
// they stand now.
std::int64_t JexHeaderLength();
int JexSampleLength();

// Creates (or truncates) the file named in UserSetup.RF and writes its header. Used at
// the start of a recording run without automatic files; the file dialog has already
// asked before an existing file is overwritten.
int CreateStandardRecordingFile();

// Names a new automatic file from DataFilePrefix and CurrentTime (MakeFileName, ".JEX")
// into UserSetup.RF, creates it and writes its header. Creation is exclusive: a file of
// that name is never opened, let alone truncated, and the call fails with the "already
// exists" message. On every failure UserSetup.RF gets back the name it held, so the
// buffer's bytes still go to the file they belong to. Sets FileCreationHour.
int CreateAutoRecordingFile();

// With the new file open: StartTime = CurrentTime, header written (StoreJexConf), and
// the per-file counters reset. Used by the two creators.
int InitRecordingFile();
// Writes the header blocks to the open file, counting each into BytesInFile before it
// is written; a short write ends it (a partial header stays in the file).
int StoreJexConf();

// One sample, once per sample read while recording and not paused. With automatic files
// (AutoRecordingFile) and a partition due (TimeForNewAutoFile), the buffer is first
// flushed into the old file and a new file begun, and the recording-file item redrawn
// to show its name. When the new name is already taken (two partitions within one
// minute), recording goes on into the current file and the partition is tried again
// at each later test; the refusal is entered in the error text once per file, and the
// call succeeds. Then the record is appended to FileBuff, and the buffer is flushed when
// it holds more than 1500 bytes. Fails when a flush or the new file's creation fails.
int StoreJexSample();

// 1 when an automatic partition is due, else 0: only when DataBufferIsEmpty (the last
// poll found no ensemble waiting), and then with DataFilePartition 0 (HOURLY) when the
// hour of CurrentTime differs from FileCreationHour, with 1 (SIZE) when BytesInFile
// (flushed bytes only) exceeds MaxDataFileSize.
int TimeForNewAutoFile();

// Appends FileBuff to UserSetup.RF. 0 with nothing to write. When the file cannot be
// opened the bytes stay in the buffer; when the write (or the close) fails the buffer
// is emptied, so that no record is ever written twice. Refreshes DiskSpace on success.
int FlushJexFileBuff();

// End of a recording: flushes what the buffer holds. Returns 1 when that flush fails.
// The buffer is empty afterwards in every case: bytes that could not be written are
// dropped here, never appended to a later file.
int CloseRecordingFile();
