#include "programs/export/jexread/jex_reader.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "util/byte_order.h"
#include "util/text_read.h"

namespace jexread {
namespace {

std::string VersionText(const char soft_ver[8]) {
  return std::string(soft_ver, strnlen(soft_ver, 8));
}

}  // namespace

float JexFileVersion(const char soft_ver[8]) {
  const std::string text = VersionText(soft_ver);
  char word[9];
  const int next = GetWord(text.c_str(), word, 8);  // the program's name
  GetWord(text.c_str() + next, word, 8);
  if (word[0] == '\0') return 0.0f;
  char* end = nullptr;
  const float v = std::strtof(word, &end);  // what "%f" accepts, rounded to float
  return end == word ? 0.0f : v;
}

bool HasFdqLetters(const char soft_ver[8]) {
  return VersionText(soft_ver).find("FDQ") != std::string::npos;
}

int JexReader::ReadJexConf() {
  ConfLength = 0;
  SampleLength = 2;  // the event counter
  SoftwareVersion = 0;
  RecordCompDat = RecordSensorDat = RecordADDat = 0;

  auto block = [this](std::size_t n) -> const std::uint8_t* {
    const std::uint8_t* p = FpJex.Next(n);
    if (p != nullptr) ConfLength = static_cast<std::int16_t>(ConfLength + n);
    return p;
  };
  auto failure = [this] { return FpJex.error() ? kReadError : kReadShort; };

  const std::uint8_t* p = block(kJexHdrBytes);
  if (p == nullptr) return failure();
  JexHdr = DecodeJexHdr(p);
  SoftwareVersion = JexFileVersion(JexHdr.SoftVer);
  const bool current_layout = VersionAtLeast(SoftwareVersion, kVersion399);

  if (current_layout) {
    if ((p = block(kJexSystemConfigBytes)) == nullptr) return failure();
    JexSysConf = DecodeJexSystemConfig(p);
  }
  if ((p = block(kUserSetupBytes)) == nullptr) return failure();
  UserSetup = DecodeUserSetup(std::span<const std::uint8_t, kUserSetupBytes>(p, kUserSetupBytes));
  if ((p = block(kJexSysBytes)) == nullptr) return failure();
  JexSys = DecodeJexSys(p);
  if ((p = block(kJexProcParBytes)) == nullptr) return failure();
  JexProc = DecodeJexProc(std::span<const std::uint8_t, kJexProcParBytes>(p, kJexProcParBytes));

  if (!current_layout && VersionAtLeast(SoftwareVersion, kVersion239) && UserSetup.Icomp != 0)
    RecordCompDat = 1;

  present_count = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (SlotPresent(slot)) present_slots[present_count++] = static_cast<std::int8_t>(slot);

  Layout = RecordLayout{};
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!SlotPresent(slot)) continue;
    if ((p = block(kJexConfBytes)) == nullptr) return failure();
    JexConf[slot] = DecodeJexConf(p);
    if ((p = block(kJexCtlBytes)) == nullptr) return failure();
    JexCtl[slot] = DecodeJexCtl(p);
    int at = SampleLength - 2;  // the slot blocks come before the event counter
    Layout.JexDat[slot] = static_cast<std::int16_t>(at);
    at += kJexDatBytes;
    if (!current_layout) {
      if (RecordCompDat) {
        Layout.CompDat[slot] = static_cast<std::int16_t>(at);
        at += kCompDatBytes + 2;
      }
    } else {
      if (JexSysConf.CompassInstalled != 0) {
        RecordCompDat = 1;
        Layout.CompDat[slot] = static_cast<std::int16_t>(at);
        at += kCompDatBytes;
      }
      if (JexSysConf.TempInstalled != 0 || JexSysConf.PressInstalled != 0) {
        RecordSensorDat = 1;
        Layout.SensorDat[slot] = static_cast<std::int16_t>(at);
        at += kSensorDatBytes;
        PressScale = static_cast<float>(static_cast<long double>(JexSysConf.PressScale) * static_cast<long double>(1e-8));
        PressOffset = static_cast<float>(static_cast<long double>(JexSysConf.PressOffset) * static_cast<long double>(1e-5));
      }
    }
    SampleLength = static_cast<std::int16_t>(at + 2);
  }
  Layout.EventCounter = static_cast<std::int16_t>(SampleLength - 2);

  if (HasFdqLetters(JexHdr.SoftVer) && UserSetup.AdOn != 0) {
    RecordADDat = 1;
    Layout.JexADDat = SampleLength;
    SampleLength = static_cast<std::int16_t>(SampleLength + 16);
  }
  return kReadOk;
}

int JexReader::ReadJexSample(std::int16_t sample_length) {
  if (sample_length <= 0) return kReadShort;
  const std::uint8_t* p = FpJex.Next(static_cast<std::size_t>(sample_length));
  if (p == nullptr) return FpJex.error() ? kReadError : kReadShort;
  if (sample_length == SampleLength && !RecordCompDat && !RecordSensorDat) {
    // The acquisition program's records: slot blocks, the counter, the analog words.
    for (int k = 0; k < present_count; ++k) {
      JexDat[present_slots[k]] = DecodeJexDat(p);
      p += kJexDatBytes;
    }
    EventCounter = GetLeI16(p);
    if (RecordADDat)
      for (int ch = 0; ch < 8; ++ch) JexADDat[ch] = GetLeI16(p + 2 + 2 * ch);
    return kReadOk;
  }
  const std::uint8_t* const end = p + sample_length;
  const bool skip_after_compass = !VersionAtLeast(SoftwareVersion, kVersion399);
  // The record is walked as the header describes it; a caller's length shorter than that
  // stops the walk at the record's end instead of reading past it.
  const bool whole = sample_length >= SampleLength;
  auto fits = [&](int n) { return whole || end - p >= n; };
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!SlotPresent(slot)) continue;
    if (!fits(kJexDatBytes)) return kReadOk;
    JexDat[slot] = DecodeJexDat(p);
    p += kJexDatBytes;
    if (RecordCompDat) {
      if (!fits(kCompDatBytes)) return kReadOk;
      CompDat[slot] = DecodeCompDat(p);
      p += kCompDatBytes;
      if (skip_after_compass) p += fits(2) ? 2 : end - p;
    }
    if (RecordSensorDat) {
      if (!fits(kSensorDatBytes)) return kReadOk;
      SensorDat[slot] = DecodeSensorDat(p);
      p += kSensorDatBytes;
    }
  }
  if (!fits(2)) return kReadOk;
  EventCounter = GetLeI16(p);
  p += 2;
  if (RecordADDat && fits(16)) {
    for (int ch = 0; ch < 8; ++ch) JexADDat[ch] = GetLeI16(p + 2 * ch);
  }
  return kReadOk;
}

void JexReader::GetProbesInFile() {
  NprobesInFile = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (SlotPresent(slot)) ProbesInFile[NprobesInFile++] = static_cast<std::int16_t>(slot);
}

}  // namespace jexread
