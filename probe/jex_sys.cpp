#include "probe/jex_sys.h"

#include "probe/record_bytes.h"

using namespace jexsys;

void EncodeJexSys(const JexSysParType& s, std::uint8_t b[kJexSysBytes]) {
  rec::PutF32(b, kTimePerSample, s.TimePerSample);
  rec::Put16(b, kRamCyclesPerPing, s.RamCyclesPerPing);
  rec::PutI32(b, kRamCyclesPerEns, s.RamCyclesPerEns);
}

JexSysParType DecodeJexSys(const std::uint8_t b[kJexSysBytes]) {
  JexSysParType s;
  s.TimePerSample = rec::GetF32(b, kTimePerSample);
  s.RamCyclesPerPing = rec::Get16(b, kRamCyclesPerPing);
  s.RamCyclesPerEns = rec::GetI32(b, kRamCyclesPerEns);
  return s;
}
