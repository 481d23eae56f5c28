/*
 * Works out from a file's header blocks where everything in the file lies. The version text is
 * parsed first, because it decides whether the system configuration or the user setup controls the
 * compass blocks. The present slots are collected next, and one running offset then places the
 * blocks of each record.
 */
#include "probe/jex_record_layout.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "probe/jex_conf.h"
#include "probe/jex_ctl.h"
#include "probe/jex_sys.h"
#include "util/text_read.h"

namespace {

// The length is capped at eight because SoftVer may fill its field without a NUL.
std::string VersionText(const char soft_ver[8]) { return std::string(soft_ver, strnlen(soft_ver, 8)); }

constexpr int kHeaderFixedOld = kJexHdrBytes + kUserSetupBytes + kJexSysBytes + kJexProcParBytes;  // 300
constexpr int kHeaderSlotBytes = kJexConfBytes + kJexCtlBytes;                                     // 254
static_assert(kHeaderFixedOld == 300 && kHeaderSlotBytes == 254);
static_assert(kMaxJexRecordBytes == 258);

}  // namespace

float JexFileVersion(const char soft_ver[8]) {
  const std::string text = VersionText(soft_ver);
  char word[9];
  const int next = GetWord(text.c_str(), word, 8);  // the program's name
  // For "FDQ 4.4" the first call stops behind "FDQ" and this one yields "4.4".
  GetWord(text.c_str() + next, word, 8);
  if (word[0] == '\0') return 0.0f;
  char* end = nullptr;
  const float v = std::strtof(word, &end);  // what "%f" accepts, rounded to float
  return end == word ? 0.0f : v;
}

bool HasFdqLetters(const char soft_ver[8]) { return VersionText(soft_ver).find("FDQ") != std::string::npos; }

JexRecordLayout JexFileLayout(const JexHdrType& hdr, const JexSystemConfigType& sys_conf,
                              const UserSetupType& setup) {
  JexRecordLayout l;
  l.version = JexFileVersion(hdr.SoftVer);
  // The text "3.99" rounds to a float slightly above the 64-bit 3.99, so a file of exactly that
  // version passes; the same holds for 2.39.
  l.system_config = VersionAtLeast(l.version, kJexVersion399);
  for (int slot = 0; slot < kJexSlots; ++slot)
    if (hdr.ProbeStatus[slot] == 0) l.slots[l.slot_count++] = static_cast<std::int8_t>(slot);

  if (l.system_config) {
    l.comp = sys_conf.CompassInstalled != 0 && l.slot_count > 0;
    l.sensor = (sys_conf.TempInstalled != 0 || sys_conf.PressInstalled != 0) && l.slot_count > 0;
  } else {
    l.comp = VersionAtLeast(l.version, kJexVersion239) && setup.Icomp != 0;
    l.comp_padding = l.comp;
  }
  l.analog = HasFdqLetters(hdr.SoftVer) && setup.AdOn != 0;

  // Two slots with compass and sensor blocks, for example: JexDat at 0 and 30, CompDat at 18 and
  // 48, SensorDat at 24 and 54, EventCounter at 60, analog words at 62, 78 bytes in all.
  int at = 0;
  for (int k = 0; k < l.slot_count; ++k) {
    const int slot = l.slots[k];
    l.JexDat[slot] = static_cast<std::int16_t>(at);
    at += kJexDatBytes;
    if (l.comp) {
      l.CompDat[slot] = static_cast<std::int16_t>(at);
      at += kCompDatBytes + (l.comp_padding ? kJexCompPaddingBytes : 0);
    }
    if (l.sensor) {
      l.SensorDat[slot] = static_cast<std::int16_t>(at);
      at += kSensorDatBytes;
    }
  }
  l.EventCounter = static_cast<std::int16_t>(at);
  at += 2;
  if (l.analog) {
    l.JexADDat = static_cast<std::int16_t>(at);
    at += 16;
  }
  l.record_bytes = static_cast<std::int16_t>(at);
  l.header_bytes = static_cast<std::int16_t>(kHeaderFixedOld + (l.system_config ? kJexSystemConfigBytes : 0) +
                                             kHeaderSlotBytes * l.slot_count);
  return l;
}
