/*
 * Reads a data file in sequence: first the configuration blocks, then one sample record per call.
 * ReadJexConf derives the layout from the decoded headers, and ReadJexSample uses its offsets to
 * pick the blocks out of each record. ReadJexConf must therefore succeed before samples are read.
 */
#include "programs/export/jexread/jex_reader.h"

#include <span>

#include "util/byte_order.h"

namespace jexport {

int JexReader::ReadJexConf() {
  ConfLength = 0;
  // Stays at 2 if any block below cannot be read, since the real record length is set only at the
  // end.
  SampleLength = 2;  // the event counter
  SoftwareVersion = 0;
  RecordCompDat = RecordSensorDat = RecordADDat = 0;

  // Counts a block only once it was obtained, so after a failure ConfLength covers just the
  // complete blocks.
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
  // Files below this version go straight on to the user setup; reading the block for them would
  // shift everything after it.
  if (VersionAtLeast(SoftwareVersion, kJexVersion399)) {
    if ((p = block(kJexSystemConfigBytes)) == nullptr) return failure();
    JexSysConf = DecodeJexSystemConfig(p);
  }
  if ((p = block(kUserSetupBytes)) == nullptr) return failure();
  UserSetup = DecodeUserSetup(std::span<const std::uint8_t, kUserSetupBytes>(p, kUserSetupBytes));
  if ((p = block(kJexSysBytes)) == nullptr) return failure();
  JexSys = DecodeJexSys(p);
  if ((p = block(kJexProcParBytes)) == nullptr) return failure();
  JexProc = DecodeJexProc(std::span<const std::uint8_t, kJexProcParBytes>(p, kJexProcParBytes));

  Layout = JexFileLayout(JexHdr, JexSysConf, UserSetup);
  // The two blocks of a slot lie together, slot after slot, so the reads must alternate. Results
  // are stored under the slot number, not under k: with slots 0 and 2 present, the second pass
  // fills entry 2.
  for (int k = 0; k < Layout.slot_count; ++k) {
    const int slot = Layout.slots[k];
    if ((p = block(kJexConfBytes)) == nullptr) return failure();
    JexConf[slot] = DecodeJexConf(p);
    if ((p = block(kJexCtlBytes)) == nullptr) return failure();
    JexCtl[slot] = DecodeJexCtl(p);
  }
  RecordCompDat = Layout.comp ? 1 : 0;
  RecordSensorDat = Layout.sensor ? 1 : 0;
  RecordADDat = Layout.analog ? 1 : 0;
  if (Layout.sensor) {
    // The product is formed in long double and narrowed to float at the end. A stored offset of
    // 250000, for example, gives 2.5.
    PressScale = static_cast<float>(static_cast<long double>(JexSysConf.PressScale) * static_cast<long double>(1e-8));
    PressOffset = static_cast<float>(static_cast<long double>(JexSysConf.PressOffset) * static_cast<long double>(1e-5));
  }
  SampleLength = Layout.record_bytes;
  return kReadOk;
}

int JexReader::ReadJexSample(std::int16_t sample_length) {
  // Checked before the cast below, which would turn a negative length into a huge size.
  if (sample_length <= 0) return kReadShort;
  // The whole record is taken before anything is decoded, so a failed read leaves the previous
  // sample's members untouched.
  const std::uint8_t* const rec = FpJex.Next(static_cast<std::size_t>(sample_length));
  if (rec == nullptr) return FpJex.error() ? kReadError : kReadShort;
  // Each block where the layout puts it; a caller's length shorter than the file's
  // leaves the blocks beyond its end unread.
  auto fits = [sample_length](int at, int n) { return at >= 0 && at + n <= sample_length; };
  for (int k = 0; k < Layout.slot_count; ++k) {
    const int slot = Layout.slots[k];
    // A negative offset or a block reaching past the record fails the test, and the slot then
    // keeps its earlier values.
    if (fits(Layout.JexDat[slot], kJexDatBytes)) JexDat[slot] = DecodeJexDat(rec + Layout.JexDat[slot]);
    if (fits(Layout.CompDat[slot], kCompDatBytes)) CompDat[slot] = DecodeCompDat(rec + Layout.CompDat[slot]);
    if (fits(Layout.SensorDat[slot], kSensorDatBytes))
      SensorDat[slot] = DecodeSensorDat(rec + Layout.SensorDat[slot]);
  }
  if (fits(Layout.EventCounter, 2)) EventCounter = GetLeI16(rec + Layout.EventCounter);
  if (fits(Layout.JexADDat, 16))
    for (int ch = 0; ch < 8; ++ch) JexADDat[ch] = GetLeI16(rec + Layout.JexADDat + 2 * ch);
  return kReadOk;
}

// Lists the present slots in ascending order; entries from NprobesInFile onward are not cleared.
void JexReader::GetProbesInFile() {
  NprobesInFile = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (SlotPresent(slot)) ProbesInFile[NprobesInFile++] = static_cast<std::int16_t>(slot);
}

}  // namespace jexport
