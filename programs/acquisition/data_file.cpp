#include "programs/acquisition/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_path.h"
#include "probe/dsp_control.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "probe/run_definitions.h"
#include "probe/setup_records.h"
#include "programs/acquisition/recording_item.h"
#include "programs/acquisition/run_state.h"
#include "util/byte_order.h"
#include "util/files.h"

JexHdrType JexHdr;
JexSystemConfigType JexSysConf;

std::uint8_t FileBuff[kFileBuffBytes];
std::int16_t BytesInBuff = 0;
std::int64_t BytesInFile = 0;
std::int16_t FileCreationHour = 0;
float BytesToHours = 0;
std::int32_t DiskNumber = 0;
std::int32_t DiskSpace = 0;
CompDatType CompDat[8];
SensorDatType SensorDat[8];
std::int16_t JexADDat[8] = {};

// The largest record (8 slots with both optional blocks and the analog words) fits
// behind a buffer filled to the flush limit.
static_assert(kFlushAbove + kMaxJexRecordBytes <= kFileBuffBytes);
static_assert(kJexHeaderFixedBytes == kJexHdrBytes + kJexSystemConfigBytes + kUserSetupBytes +
                                          kJexSysBytes + kJexProcParBytes);
static_assert(kJexHeaderSlotBytes == kJexConfBytes + kJexCtlBytes);

namespace {

// The open file while a creator or a flush works on it, else -1.
int FpJex = -1;
// The layout of the current file's records, as its header gives it.
JexRecordLayout FileLayout;
// The current automatic file's partition has been refused once already (its entry is
// in the error text); cleared whenever a new file is begun.
bool AutoNameRefusalReported = false;

enum class AutoFileResult { kCreated, kNameTaken, kFailed };

// The writer's three messages, each around the file name.
enum class Message { kCannotCreate, kAlreadyExists, kDiskFull };

void Report(Message m) {
  char msg[100];
  switch (m) {
    case Message::kCannotCreate:
      std::snprintf(msg, sizeof msg, "File: %s CANNOT be created", UserSetup.RF);
      break;
    case Message::kAlreadyExists:
      std::snprintf(msg, sizeof msg, " File: %s already exists. CANNOT overwrite ", UserSetup.RF);
      break;
    case Message::kDiskFull:
      std::snprintf(msg, sizeof msg, "Disk Full or Bad media writing to file: %s", UserSetup.RF);
      break;
  }
  AddJexErrMsg(msg);
}

int OpenRf(int flags) {
  const std::string path = pc::ResolveDosPath(UserSetup.RF);
  return ::open(path.c_str(), flags | O_WRONLY | O_NOCTTY | O_CLOEXEC, 0666);
}

bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Closes FpJex; false when the system reports that written data may be lost.
bool CloseFpJex() {
  const int r = ::close(FpJex);
  FpJex = -1;
  return r == 0;
}

JexRecordLayout LayoutNow() { return JexFileLayout(JexHdr, JexSysConf, UserSetup); }

// Counts a header block into BytesInFile and writes it.
bool StoreBlock(const std::uint8_t* bytes, int n) {
  BytesInFile += n;
  if (WriteAll(FpJex, bytes, static_cast<std::size_t>(n))) return true;
  Report(Message::kDiskFull);
  return false;
}

AutoFileResult CreateAutoFile() {
  char previous[sizeof UserSetup.RF];
  std::memcpy(previous, UserSetup.RF, sizeof previous);
  const auto fail = [&](AutoFileResult r) {
    std::memcpy(UserSetup.RF, previous, sizeof previous);
    return r;
  };

  // A name cut to fit RF would be another file's name: never create it.
  if (!MakeFileName(DataFilePrefix, CurrentTime, "JEX", UserSetup.RF, sizeof UserSetup.RF)) {
    Report(Message::kCannotCreate);
    return fail(AutoFileResult::kFailed);
  }
  // One exclusive create: no window between a test for the name and the creation.
  FpJex = OpenRf(O_CREAT | O_EXCL);
  if (FpJex < 0) {
    if (errno == EEXIST) {
      if (!AutoNameRefusalReported) Report(Message::kAlreadyExists);
      AutoNameRefusalReported = true;
      return fail(AutoFileResult::kNameTaken);
    }
    Report(Message::kCannotCreate);
    return fail(AutoFileResult::kFailed);
  }
  const int init = InitRecordingFile();
  const bool closed = CloseFpJex();
  if (init != 0) return AutoFileResult::kFailed;
  if (!closed) {
    Report(Message::kDiskFull);
    return AutoFileResult::kFailed;
  }
  AutoNameRefusalReported = false;
  return AutoFileResult::kCreated;
}

}  // namespace

std::int64_t JexHeaderLength() { return LayoutNow().header_bytes; }

int JexSampleLength() { return LayoutNow().record_bytes; }

int CreateStandardRecordingFile() {
  FpJex = OpenRf(O_CREAT | O_TRUNC);
  if (FpJex < 0) {
    Report(Message::kCannotCreate);
    return 1;
  }
  const int init = InitRecordingFile();
  const bool closed = CloseFpJex();
  if (init != 0) return 1;
  if (!closed) {
    Report(Message::kDiskFull);
    return 1;
  }
  AutoNameRefusalReported = false;
  return 0;
}

int CreateAutoRecordingFile() {
  AutoNameRefusalReported = false;  // a run's first file reports every refusal
  return CreateAutoFile() == AutoFileResult::kCreated ? 0 : 1;
}

int InitRecordingFile() {
  BytesInFile = 0;
  JexHdr.StartTime = CurrentTime;
  FileLayout = LayoutNow();
  if (StoreJexConf() != 0) return 1;
  BytesInBuff = 0;
  FileCreationHour = CurrentTime.hour;
  BytesToHours =
      static_cast<float>(1.0 / (FileLayout.record_bytes * static_cast<double>(UserSetup.SR) * 3600.0));
  DiskNumber = GetDiskNumber(UserSetup.RF);
  DiskSpace = static_cast<std::int32_t>(GetDiskSpace(DiskNumber));
  return 0;
}

int StoreJexConf() {
  const JexRecordLayout layout = LayoutNow();
  std::uint8_t hdr[kJexHdrBytes];
  std::uint8_t sys_conf[kJexSystemConfigBytes];
  std::uint8_t user[kUserSetupBytes];
  std::uint8_t sys[kJexSysBytes];
  std::uint8_t proc[kJexProcParBytes];
  EncodeJexHdr(JexHdr, hdr);
  EncodeJexSystemConfig(JexSysConf, sys_conf);
  EncodeUserSetup(UserSetup, user);
  EncodeJexSys(JexSys, sys);
  EncodeJexProc(JexProc, proc);
  if (!StoreBlock(hdr, kJexHdrBytes) ||
      (layout.system_config && !StoreBlock(sys_conf, kJexSystemConfigBytes)) ||
      !StoreBlock(user, kUserSetupBytes) || !StoreBlock(sys, kJexSysBytes) ||
      !StoreBlock(proc, kJexProcParBytes))
    return 1;
  for (int k = 0; k < layout.slot_count; ++k) {
    const int slot = layout.slots[k];
    std::uint8_t conf[kJexConfBytes];
    std::uint8_t ctl[kJexCtlBytes];
    EncodeJexConf(JexConf[slot], conf);
    EncodeJexCtl(JexCtl[slot], ctl);
    if (!StoreBlock(conf, kJexConfBytes) || !StoreBlock(ctl, kJexCtlBytes)) return 1;
  }
  return 0;
}

int StoreJexSample() {
  if (AutoRecordingFile && TimeForNewAutoFile()) {
    if (BytesInBuff > 0 && FlushJexFileBuff() != 0) return 1;
    switch (CreateAutoFile()) {
      case AutoFileResult::kCreated:
        RedrawRecordingFileItem();
        break;
      case AutoFileResult::kNameTaken:  // keep recording into the current file
        break;
      case AutoFileResult::kFailed:
        return 1;
    }
  }
  if (FileLayout.record_bytes == 0) FileLayout = LayoutNow();  // no file begun yet
  // A caller that goes on after a failed flush must not overrun the buffer.
  const JexRecordLayout& l = FileLayout;
  if (BytesInBuff + l.record_bytes > kFileBuffBytes && FlushJexFileBuff() != 0) return 1;

  // The record as the file's header lays it out.
  std::uint8_t* const rec = FileBuff + BytesInBuff;
  std::memset(rec, 0, static_cast<std::size_t>(l.record_bytes));
  for (int k = 0; k < l.slot_count; ++k) {
    const int slot = l.slots[k];
    EncodeJexDat(JexDat[slot], rec + l.JexDat[slot]);
    if (l.CompDat[slot] >= 0) EncodeCompDat(CompDat[slot], rec + l.CompDat[slot]);
    if (l.SensorDat[slot] >= 0) EncodeSensorDat(SensorDat[slot], rec + l.SensorDat[slot]);
  }
  PutLeI16(rec + l.EventCounter, EventCounter);
  if (l.JexADDat >= 0)
    for (int ch = 0; ch < 8; ++ch) PutLeI16(rec + l.JexADDat + 2 * ch, JexADDat[ch]);
  BytesInBuff = static_cast<std::int16_t>(BytesInBuff + l.record_bytes);

  return BytesInBuff > kFlushAbove ? FlushJexFileBuff() : 0;
}

int TimeForNewAutoFile() {
  if (!DataBufferIsEmpty) return 0;
  switch (DataFilePartition) {
    case 0:
      return CurrentTime.hour != FileCreationHour ? 1 : 0;
    case 1:
      return BytesInFile > MaxDataFileSize ? 1 : 0;
    default:
      return 0;
  }
}

int FlushJexFileBuff() {
  if (BytesInBuff == 0) return 0;
  FpJex = OpenRf(O_CREAT | O_APPEND);
  if (FpJex < 0) {
    Report(Message::kDiskFull);
    return 1;
  }
  const bool written = WriteAll(FpJex, FileBuff, static_cast<std::size_t>(BytesInBuff));
  const bool closed = CloseFpJex();
  if (!written || !closed) {
    Report(Message::kDiskFull);
    BytesInBuff = 0;
    return 1;
  }
  BytesInFile += BytesInBuff;
  BytesInBuff = 0;
  DiskSpace = static_cast<std::int32_t>(GetDiskSpace(DiskNumber));
  return 0;
}

int CloseRecordingFile() {
  const int result = BytesInBuff > 0 ? FlushJexFileBuff() : 0;
  BytesInBuff = 0;
  return result;
}
