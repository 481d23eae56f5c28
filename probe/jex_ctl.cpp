/*
 * Packs a run's operating parameters into 90 bytes and unpacks them, using little-endian helpers
 * and the jexctl offsets. The fields fill the record without gaps, so an encode sets every byte of
 * the output. Both directions must list the same fields with the same counts.
 */
#include "probe/jex_ctl.h"

#include "util/byte_order.h"

using namespace jexctl;

namespace {

// The caller gives the count because the arrays differ in length; n must match the room up to the
// next offset. Four RefDac values from byte 36 end just before kVelRange at 44.
void PutI16s(std::uint8_t* b, int off, const std::int16_t* v, int n) {
  for (int i = 0; i < n; ++i) PutLeI16(b + off + 2 * i, v[i]);
}
void GetI16s(const std::uint8_t* b, int off, std::int16_t* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = GetLeI16(b + off + 2 * i);
}

}  // namespace

void EncodeJexCtl(const JexCtlType& c, std::uint8_t b[kJexCtlBytes]) {
  PutLeI16(b + kNlag, c.Nlag);
  PutI16s(b, kNxmt, c.Nxmt, 3);
  PutI16s(b, kLag, c.Lag, 3);
  PutI16s(b, kLagDelay, c.LagDelay, 3);
  PutI16s(b, kFirstSamp, c.FirstSamp, 3);
  PutLeI16(b + kNsamp, c.Nsamp);
  PutLeI16(b + kSampInterval, c.SampInterval);
  PutLeI16(b + kPeakPos, c.PeakPos);
  PutLeI16(b + kBeamDelay, c.BeamDelay);
  PutLeI16(b + kPingDelay, c.PingDelay);
  // Stores all 16 bits of each value, although the card takes only the low byte, so the record
  // reads back unchanged.
  PutI16s(b, kRefDac, c.RefDac, 4);
  PutLeF32(b + kVelRange, c.VelRange);
  for (int i = 0; i < 3; ++i) PutLeF32(b + kUa + 4 * i, c.Ua[i]);
  PutI16s(b, kNoiseLevel, c.NoiseLevel, 3);
  PutI16s(b, kCSstat, c.CSstat, 6);
  PutLeF32(b + kBoundaryRange, c.BoundaryRange);
  PutLeF32(b + kRangeFact1, c.RangeFact1);
  PutLeF32(b + kRangeFact2, c.RangeFact2);
}

// Takes the values as stored, without range checks. Nlag may therefore lie outside 0 to 3, and
// code that uses it as a loop bound must check it first, as MakeVelocityBlocks does.
JexCtlType DecodeJexCtl(const std::uint8_t b[kJexCtlBytes]) {
  JexCtlType c;
  c.Nlag = GetLeI16(b + kNlag);
  GetI16s(b, kNxmt, c.Nxmt, 3);
  GetI16s(b, kLag, c.Lag, 3);
  GetI16s(b, kLagDelay, c.LagDelay, 3);
  GetI16s(b, kFirstSamp, c.FirstSamp, 3);
  c.Nsamp = GetLeI16(b + kNsamp);
  c.SampInterval = GetLeI16(b + kSampInterval);
  c.PeakPos = GetLeI16(b + kPeakPos);
  c.BeamDelay = GetLeI16(b + kBeamDelay);
  c.PingDelay = GetLeI16(b + kPingDelay);
  GetI16s(b, kRefDac, c.RefDac, 4);
  c.VelRange = GetLeF32(b + kVelRange);
  for (int i = 0; i < 3; ++i) c.Ua[i] = GetLeF32(b + kUa + 4 * i);
  GetI16s(b, kNoiseLevel, c.NoiseLevel, 3);
  GetI16s(b, kCSstat, c.CSstat, 6);
  c.BoundaryRange = GetLeF32(b + kBoundaryRange);
  c.RangeFact1 = GetLeF32(b + kRangeFact1);
  c.RangeFact2 = GetLeF32(b + kRangeFact2);
  return c;
}
