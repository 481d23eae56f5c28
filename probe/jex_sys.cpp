/*
 * Packs the ping timing into ten bytes and back, field by field, because RamCyclesPerEns sits at
 * byte 6, where a struct would normally have padding before it.
 */
#include "probe/jex_sys.h"

#include "util/byte_order.h"

using namespace jexsys;

void EncodeJexSys(const JexSysParType& s, std::uint8_t b[kJexSysBytes]) {
  PutLeF32(b + kTimePerSample, s.TimePerSample);
  PutLe16(b + kRamCyclesPerPing, s.RamCyclesPerPing);
  PutLeI32(b + kRamCyclesPerEns, s.RamCyclesPerEns);
}

JexSysParType DecodeJexSys(const std::uint8_t b[kJexSysBytes]) {
  JexSysParType s;
  s.TimePerSample = GetLeF32(b + kTimePerSample);
  s.RamCyclesPerPing = GetLe16(b + kRamCyclesPerPing);
  s.RamCyclesPerEns = GetLeI32(b + kRamCyclesPerEns);
  return s;
}
