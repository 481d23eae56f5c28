/*
 * Turns JEXPROBE.DEF into the JexConf table: each PROBE line names a slot, whose record comes
 * either from a configuration file through LoadConf or, when UseUserConf is set, from that slot's
 * USERCONF text file. Both paths end in JexConfIsUsable, so a slot reported as loaded has passed
 * the same test. A non-zero FileNbytes marks a slot as defined, and both the duplicate check here
 * and CheckJexProbes rely on it. Loading must therefore come before the card tests. The clock
 * frequencies are global, not per slot, so the last PROBE line handled decides them.
 */
#include "probe/probe_definitions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "probe/jex_io_errors.h"
#include "probe/options.h"
#include "probe/probe_tables.h"
#include "util/clock_read.h"
#include "util/regular_file.h"
#include "util/setup_file.h"
#include "util/text_read.h"

std::int16_t JexOcean = 0;
// Twelve characters and the terminator fill the array exactly, so a longer name does not fit.
char UserConfFile[13] = "USERCONF.PRO";

namespace {

constexpr const char* kProbeDefFile = "JEXPROBE.DEF";
constexpr const char* kProbeDefNote = "in file: JEXPROBE.DEF";
constexpr const char* kUserConfNote = "Check that file exists and the number of pars in it";
constexpr int kDefLineSize = 80;  // 79 characters a line
constexpr int kDefWord = 15;

std::FILE* OpenText(const char* dos_name) { return OpenDosFileForReading(dos_name); }

class FileCloser {
 public:
  explicit FileCloser(std::FILE* fp) : fp_(fp) {}
  ~FileCloser() {
    if (fp_) std::fclose(fp_);
  }
  // A copy would close the same stream a second time.
  FileCloser(const FileCloser&) = delete;
  FileCloser& operator=(const FileCloser&) = delete;

 private:
  std::FILE* fp_;
};

// Loads one configuration file into the slot's record: 0, 1 (does not open) or 2 (short,
// checksum, or not usable). As LoadConf does, a short or damaged file has already
// overwritten the record.
int LoadConfRecord(const char* name, JexConfType& conf) {
  std::uint8_t bytes[kJexConfBytes];
  // The buffer starts out as the current record, so bytes that a short file does not reach decode
  // back to their former values.
  EncodeJexConf(conf, bytes);
  const int result = LoadConf(name, bytes, kJexConfBytes);
  if (result == 1) return 1;
  conf = DecodeJexConf(bytes);
  if (result != 0) return 2;
  return JexConfIsUsable(conf) ? 0 : 2;
}

// Reads the 28 values of a USERCONF file behind its first line.
bool ReadUserConfValues(std::FILE* fp, JexConfType& w) {
  // ProbeType and ProbeSize are 8-bit fields, while GetIntFp stores 16 bits, so they pass through
  // locals and are narrowed afterwards: 200 in the file becomes -56.
  std::int16_t type = 0, size = 0;
  // The order of this array is the order of the lines in the file; moving an entry changes the
  // file format.
  std::int16_t* ints[] = {&type, &size, &w.ProbeNbeams, &w.NomPeakPos, &w.Nsamp, &w.SampInterval,
                          &w.PulseLag[0][0], &w.PulseLag[0][1], &w.PulseLag[0][2],
                          &w.Nxmt[0][0], &w.Nxmt[0][1], &w.Nxmt[0][2],
                          &w.LagDelay[0][0], &w.LagDelay[0][1], &w.LagDelay[0][2],
                          &w.BeamDelay, &w.PingDelay};
  for (std::int16_t* v : ints)
    if (GetIntFp(fp, v) != 0) return false;
  w.ProbeType = static_cast<std::int8_t>(type);
  w.ProbeSize = static_cast<std::int8_t>(size);
  for (float& v : w.XformMat)
    if (GetFloatFp(fp, &v) != 0) return false;
  return GetFloatFp(fp, &w.XmtRecDist) == 0 && GetFloatFp(fp, &w.CalCw) == 0;
}

}  // namespace

void SetProbeClockFrequencies(std::int8_t ProbeType) {
  // The comparison is signed: 39 gives the laboratory clocks, 40 the ocean clocks, and a byte of
  // 200, being -56 here, the laboratory clocks again.
  const bool ocean = ProbeType >= 40;
  LO_FREQUENCY = ocean ? 20000000.0 : 40000000.0;
  XMT_FREQUENCY = ocean ? 5000000.0 : 10000000.0;
  RAM_FREQUENCY = ocean ? 625000.0 : 1250000.0;
  JexOcean = ocean ? 1 : 0;
}

bool JexConfIsUsable(const JexConfType& conf) {
  return conf.Nsamp != 0 && conf.SampInterval != 0 && conf.ProbeNbeams <= 3;
}

int LoadUserConf(int iprobe) {
  if (UserConfFile[0] == '\0') std::strcpy(UserConfFile, "USERCONF.PRO");
  // Only the last character changes, so the name can be reused for the next slot: slot 3 turns
  // USERCONF.PRO into USERCONF.PR3, and slot 4 then turns that into USERCONF.PR4.
  UserConfFile[std::strlen(UserConfFile) - 1] = static_cast<char>('0' + iprobe);
  std::FILE* fp = OpenText(UserConfFile);
  FileCloser closer(fp);

  // The record is built in a local and copied to JexConf only at the end, which keeps the slot
  // untouched on every error return.
  JexConfType w;
  w.FileType = 'c';
  w.FileVer = 0;
  DateTimeType now;
  GetDateTime(now);
  w.FileDate = {now.year, now.day, now.month};
  w.FileNbytes = kJexConfFileBytes;

  char line[kTextLineSize];
  // A file that did not open counts as unread, so it takes the same error path as an empty one.
  const bool read = fp && ReadTextLine(fp, line, sizeof line);
  if (read) {
    char serial[6];
    GetWord(line, serial, 5);
    std::memcpy(w.SerialNum, serial, sizeof serial);
  }
  if (!read || !ReadUserConfValues(fp, w)) {
    AddJexIOErrMsg(kJexInvalidEntry, UserConfFile, "", kUserConfNote);
    return 1;
  }
  if (!JexConfIsUsable(w)) {
    AddJexIOErrMsg(kJexInvalidEntry, UserConfFile, "",
                   "Samples and sample interval must not be 0, beams at most 3");
    return 1;
  }
  // Row 0 came from the file and is the source, so copying starts at row 1.
  for (int r = 1; r < kJexConfRanges; ++r)
    for (int k = 0; k < kJexConfLags; ++k) {
      w.PulseLag[r][k] = w.PulseLag[0][k];
      w.Nxmt[r][k] = w.Nxmt[0][k];
      w.LagDelay[r][k] = w.LagDelay[0][k];
    }
  JexConf[iprobe] = w;
  return 0;
}

int LoadJexProbeDefAndConf() {
  // Clearing comes first because the duplicate check below takes a non-zero FileNbytes to mean
  // that this run has already filled the slot.
  for (JexConfType& c : JexConf) c = JexConfType{};
  std::FILE* fp = OpenText(kProbeDefFile);
  if (!fp) {
    AddJexIOErrMsg(kJexCannotOpen, kProbeDefFile, "", "");
    return 1;
  }
  FileCloser closer(fp);
  bool any = false;
  char line[kDefLineSize];
  while (ReadTextLine(fp, line, sizeof line)) {
    char word[kDefWord + 1];
    int at = GetWord(line, word, kDefWord);
    if (word[0] == '\0') continue;
    any = true;
    if (std::strcmp(word, "PROBE") != 0) {
      AddJexIOErrMsg(kJexInvalidEntry, kProbeDefFile, line, "");
      return 1;
    }
    // GetWord's result is added up in `at`, so each call starts behind the word before it.
    at += GetWord(line + at, word, kDefWord);
    char* end = nullptr;
    const long slot = std::strtol(word, &end, 10);
    // A missing or non-numeric slot word leaves `end` at `word`; digits with something behind
    // them, such as 3X, still count as slot 3.
    if (end == word || slot < 0 || slot >= kProbeSlots) {
      AddJexIOErrMsg(kJexInvalidEntry, kProbeDefFile, line, "");
      return 1;
    }
    JexConfType& conf = JexConf[slot];
    if (conf.FileNbytes != 0) {
      AddJexIOErrMsg(kJexDuplicated, kProbeDefFile, line, "");
      return 1;
    }
    char name[kDefWord + 1];
    // Under UseUserConf this name is not opened; it only appears in the error entry below.
    GetWord(line + at, name, kDefWord);
    const int result = UseUserConf ? (LoadUserConf(static_cast<int>(slot)) == 0 ? 0 : 1)
                                   : LoadConfRecord(name, conf);
    // Every PROBE line sets the clocks, before its result is looked at.
    SetProbeClockFrequencies(conf.ProbeType);
    // LoadUserConf has already appended its own error by now, so a failure under UseUserConf
    // leaves two entries.
    if (result != 0) {
      AddJexIOErrMsg(result == 1 || UseUserConf ? kJexCannotOpen : kJexCorrupted, name, line,
                     kProbeDefNote);
      return 1;
    }
  }
  // A file holding nothing but blank lines gets here without an error and is reported as empty.
  if (!any) {
    AddJexIOErrMsg(kJexEmptyFile, kProbeDefFile, "", "");
    return 1;
  }
  return 0;
}
