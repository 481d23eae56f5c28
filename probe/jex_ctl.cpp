#include "probe/jex_ctl.h"

#include "probe/record_bytes.h"

using namespace jexctl;

namespace {

void PutI16s(std::uint8_t* b, int off, const std::int16_t* v, int n) {
  for (int i = 0; i < n; ++i) rec::PutI16(b, off + 2 * i, v[i]);
}
void GetI16s(const std::uint8_t* b, int off, std::int16_t* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = rec::GetI16(b, off + 2 * i);
}

}  // namespace

void EncodeJexCtl(const JexCtlType& c, std::uint8_t b[kJexCtlBytes]) {
  rec::PutI16(b, kNlag, c.Nlag);
  PutI16s(b, kNxmt, c.Nxmt, 3);
  PutI16s(b, kLag, c.Lag, 3);
  PutI16s(b, kLagDelay, c.LagDelay, 3);
  PutI16s(b, kFirstSamp, c.FirstSamp, 3);
  rec::PutI16(b, kNsamp, c.Nsamp);
  rec::PutI16(b, kSampInterval, c.SampInterval);
  rec::PutI16(b, kPeakPos, c.PeakPos);
  rec::PutI16(b, kBeamDelay, c.BeamDelay);
  rec::PutI16(b, kPingDelay, c.PingDelay);
  PutI16s(b, kRefDac, c.RefDac, 4);
  rec::PutF32(b, kVelRange, c.VelRange);
  for (int i = 0; i < 3; ++i) rec::PutF32(b, kUa + 4 * i, c.Ua[i]);
  PutI16s(b, kNoiseLevel, c.NoiseLevel, 3);
  PutI16s(b, kCSstat, c.CSstat, 6);
  rec::PutF32(b, kBoundaryRange, c.BoundaryRange);
  rec::PutF32(b, kRangeFact1, c.RangeFact1);
  rec::PutF32(b, kRangeFact2, c.RangeFact2);
}

JexCtlType DecodeJexCtl(const std::uint8_t b[kJexCtlBytes]) {
  JexCtlType c;
  c.Nlag = rec::GetI16(b, kNlag);
  GetI16s(b, kNxmt, c.Nxmt, 3);
  GetI16s(b, kLag, c.Lag, 3);
  GetI16s(b, kLagDelay, c.LagDelay, 3);
  GetI16s(b, kFirstSamp, c.FirstSamp, 3);
  c.Nsamp = rec::GetI16(b, kNsamp);
  c.SampInterval = rec::GetI16(b, kSampInterval);
  c.PeakPos = rec::GetI16(b, kPeakPos);
  c.BeamDelay = rec::GetI16(b, kBeamDelay);
  c.PingDelay = rec::GetI16(b, kPingDelay);
  GetI16s(b, kRefDac, c.RefDac, 4);
  c.VelRange = rec::GetF32(b, kVelRange);
  for (int i = 0; i < 3; ++i) c.Ua[i] = rec::GetF32(b, kUa + 4 * i);
  GetI16s(b, kNoiseLevel, c.NoiseLevel, 3);
  GetI16s(b, kCSstat, c.CSstat, 6);
  c.BoundaryRange = rec::GetF32(b, kBoundaryRange);
  c.RangeFact1 = rec::GetF32(b, kRangeFact1);
  c.RangeFact2 = rec::GetF32(b, kRangeFact2);
  return c;
}
