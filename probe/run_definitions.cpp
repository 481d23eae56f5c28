/*
 * Reads the processing parameters and the automatic recording definition from text files into
 * globals that the rest of the program uses. Values are stored as they are accepted, so a loader
 * that returns 1 may have changed some of its globals already, and callers must not treat the old
 * settings as intact. The serial output globals are defined here too, but LoadSerialOutputDef
 * fills them.
 */
#include "probe/run_definitions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "probe/jex_io_errors.h"
#include "probe/options.h"
#include "probe/setup_records.h"
#include "util/files.h"
#include "util/regular_file.h"
#include "util/text_read.h"

char DataFilePrefix[80] = "";
std::int16_t DataFilePartition = 0;
std::int32_t MaxDataFileSize = 0;
std::int16_t OutputPort = 0;
std::int32_t OutputBaudRate = 0;
std::int32_t OutputFormat = 0;

namespace {

constexpr const char* kProcFile = "JEXPROC.SYS";
constexpr const char* kRecordingFile = "JEXFILE.DEF";
constexpr const char* kParsNote = "Check that file exists and the number of pars in it";
constexpr const char* kBadPrefix = "Invalid file prefix, or write protected media";
constexpr int kDefLineSize = 80;  // 79 characters a line

std::FILE* OpenText(const char* dos_name) { return OpenDosFileForReading(dos_name); }

// The first line of a definition file into `line`: 0, or the error number (1000 the
// file does not open, 1001 it has no line).
int ReadFirstLine(const char* name, char (&line)[kDefLineSize]) {
  std::FILE* fp = OpenText(name);
  if (!fp) return kJexCannotOpen;
  const bool read = ReadTextLine(fp, line, sizeof line);
  // Closing before the result is examined covers both outcomes with one call.
  std::fclose(fp);
  return read ? 0 : kJexEmptyFile;
}

// A signed 32-bit decimal number at the start of `word`; 0 when there is none.
std::int32_t WordNumber(const char* word) {
  char* end = nullptr;
  // Parsing in 64 bits lets an oversized number be limited instead of wrapping: 5000000000 gives
  // 2147483647.
  const long long v = std::strtoll(word, &end, 10);
  if (end == word) return 0;
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The name part behind the prefix's last backslash has at most 2 characters.
bool NamePartFits(const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  // This also protects the loop below, where n - 3 is unsigned and would wrap for a shorter
  // prefix.
  if (n <= 2) return true;
  // A backslash must be among the last three characters: A:\DATA\AB passes, as its last three are
  // \AB, while A:\DATA\ABC fails.
  for (std::size_t i = n - 3; i < n; ++i)
    if (prefix[i] == '\\') return true;
  return false;
}

}  // namespace

int LoadJexProcPar() {
  if (!UseUserProcPar) {
    SetDefaultJexProc();
    return 0;
  }
  std::FILE* fp = OpenText(kProcFile);
  if (!fp) {
    AddJexIOErrMsg(kJexInvalidEntry, kProcFile, "", kParsNote);
    return 1;
  }
  // The array order is the order of the lines in JEXPROC.SYS.
  std::int16_t* fields[] = {&JexProc.BoundaryNping,    &JexProc.BoundaryNsamp,
                            &JexProc.LagPeakTreshold,  &JexProc.LagNoiseTreshold,
                            &JexProc.LagBackBlank,     &JexProc.LagForwardBlank,
                            &JexProc.LagXmtBlank,      &JexProc.BoundaryTreshold,
                            &JexProc.CorrTreshold};
  for (std::int16_t* field : fields) {
    // Reading into a copy keeps the field's old value when the number is unreadable or over the
    // limit.
    std::int16_t v = *field;
    if (GetIntFp(fp, &v) != 0) {
      std::fclose(fp);
      AddJexIOErrMsg(kJexInvalidEntry, kProcFile, "", kParsNote);
      return 1;
    }
    // Comparing addresses singles out the one field with an upper limit; 200 is accepted and 201
    // refused.
    if (field == &JexProc.BoundaryNsamp && v > kMaxBoundaryNsamp) {
      std::fclose(fp);
      AddJexIOErrMsg(kJexInvalidEntry, kProcFile, "", "Boundary samples are limited to 200");
      return 1;
    }
    *field = v;
  }
  std::fclose(fp);
  return 0;
}

int LoadDataRecordingDef() {
  char line[kDefLineSize];
  if (const int err = ReadFirstLine(kRecordingFile, line); err != 0) {
    AddJexIOErrMsg(err, kRecordingFile, "",
                   err == kJexCannotOpen ? "This file is required for automatic data file creation" : "");
    return 1;
  }
  // No word can be longer than its line, so this limit fits both 80-byte buffers with their
  // terminators.
  const int max = static_cast<int>(std::strlen(line));
  char word[kDefLineSize];
  int at = GetWord(line, DataFilePrefix, max);
  at += GetWord(line + at, word, max);
  if (std::strcmp(word, "HOURLY") == 0) {
    DataFilePartition = 0;
  } else if (std::strcmp(word, "SIZE") == 0) {
    DataFilePartition = 1;
  } else {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, "File partitioning is either HOURLY or SIZE");
    return 1;
  }
  // HOURLY leaves MaxDataFileSize as it was.
  if (DataFilePartition == 1) {
    GetWord(line + at, word, max);
    const std::int32_t kbytes = WordNumber(word);
    if (kbytes < 100) {
      AddJexIOErrMsg(kJexInvalidEntry, "", line, "Wrong Data file size. Must be 100 or more (kbytes) ");
      return 1;
    }
    // The limit is 2097151 kilobytes, giving 2147482624 bytes; one kilobyte more would overflow
    // the 32-bit product.
    constexpr std::int32_t kMostKbytes = std::numeric_limits<std::int32_t>::max() / 1024;
    MaxDataFileSize = (kbytes > kMostKbytes ? kMostKbytes : kbytes) * 1024;
  }
  const std::size_t length = std::strlen(DataFilePrefix);
  if (length > 30) {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, "File prefix is limited to 30 characters");
    return 1;
  }
  // A prefix of exactly 30 characters passes the check above but stops here, since
  // kMaxRecordingPrefix is 29.
  if (static_cast<int>(length) > kMaxRecordingPrefix || !NamePartFits(DataFilePrefix)) {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, kBadPrefix);
    return 1;
  }
  // A fixed date and time make a sample name, so that an unusable path or disk shows up now and
  // not when recording starts.
  DateTimeType test;
  test.year = 1990;
  test.day = test.month = test.minute = test.hour = test.sec100 = test.second = 0;
  char name[kDefLineSize + 16];
  MakeFileName(DataFilePrefix, test, "JEX", name, sizeof name);
  if (!FileCanBeCreated(name)) {
    AddJexIOErrMsg(kJexInvalidEntry, "", line, kBadPrefix);
    return 1;
  }
  return 0;
}
