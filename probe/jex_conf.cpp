#include "probe/jex_conf.h"

#include <cstring>

#include "probe/record_bytes.h"

using namespace jexconf;

namespace {

using Table = std::int16_t[kJexConfRanges][kJexConfLags];

void PutTable(std::uint8_t* b, int off, const Table& t) {
  for (int r = 0; r < kJexConfRanges; ++r)
    for (int c = 0; c < kJexConfLags; ++c) rec::PutI16(b, off + 2 * (r * kJexConfLags + c), t[r][c]);
}

void GetTable(const std::uint8_t* b, int off, Table& t) {
  for (int r = 0; r < kJexConfRanges; ++r)
    for (int c = 0; c < kJexConfLags; ++c) t[r][c] = rec::GetI16(b, off + 2 * (r * kJexConfLags + c));
}

}  // namespace

void EncodeJexConf(const JexConfType& c, std::uint8_t b[kJexConfBytes]) {
  rec::Put8(b, kFileType, c.FileType);
  rec::Put8(b, kFileVer, c.FileVer);
  rec::PutI16(b, kDateYear, c.FileDate.year);
  rec::Put8(b, kDateDay, static_cast<std::uint8_t>(c.FileDate.day));
  rec::Put8(b, kDateMonth, static_cast<std::uint8_t>(c.FileDate.month));
  rec::PutI32(b, kFileNbytes, c.FileNbytes);
  std::memcpy(b + kSerialNum, c.SerialNum, sizeof c.SerialNum);
  rec::Put8(b, kProbeType, static_cast<std::uint8_t>(c.ProbeType));
  rec::Put8(b, kProbeSize, static_cast<std::uint8_t>(c.ProbeSize));
  rec::PutI16(b, kProbeNbeams, c.ProbeNbeams);
  rec::PutI16(b, kNomPeakPos, c.NomPeakPos);
  rec::PutI16(b, kNsamp, c.Nsamp);
  rec::PutI16(b, kSampInterval, c.SampInterval);
  PutTable(b, kPulseLag, c.PulseLag);
  PutTable(b, kNxmt, c.Nxmt);
  PutTable(b, kLagDelay, c.LagDelay);
  rec::PutI16(b, kBeamDelay, c.BeamDelay);
  rec::PutI16(b, kPingDelay, c.PingDelay);
  for (int i = 0; i < 9; ++i) rec::PutF32(b, kXformMat + 4 * i, c.XformMat[i]);
  rec::PutF32(b, kXmtRecDist, c.XmtRecDist);
  rec::PutF32(b, kCalCw, c.CalCw);
}

JexConfType DecodeJexConf(const std::uint8_t b[kJexConfBytes]) {
  JexConfType c;
  c.FileType = b[kFileType];
  c.FileVer = b[kFileVer];
  c.FileDate.year = rec::GetI16(b, kDateYear);
  c.FileDate.day = static_cast<std::int8_t>(b[kDateDay]);
  c.FileDate.month = static_cast<std::int8_t>(b[kDateMonth]);
  c.FileNbytes = rec::GetI32(b, kFileNbytes);
  std::memcpy(c.SerialNum, b + kSerialNum, sizeof c.SerialNum);
  c.ProbeType = static_cast<std::int8_t>(b[kProbeType]);
  c.ProbeSize = static_cast<std::int8_t>(b[kProbeSize]);
  c.ProbeNbeams = rec::GetI16(b, kProbeNbeams);
  c.NomPeakPos = rec::GetI16(b, kNomPeakPos);
  c.Nsamp = rec::GetI16(b, kNsamp);
  c.SampInterval = rec::GetI16(b, kSampInterval);
  GetTable(b, kPulseLag, c.PulseLag);
  GetTable(b, kNxmt, c.Nxmt);
  GetTable(b, kLagDelay, c.LagDelay);
  c.BeamDelay = rec::GetI16(b, kBeamDelay);
  c.PingDelay = rec::GetI16(b, kPingDelay);
  for (int i = 0; i < 9; ++i) c.XformMat[i] = rec::GetF32(b, kXformMat + 4 * i);
  c.XmtRecDist = rec::GetF32(b, kXmtRecDist);
  c.CalCw = rec::GetF32(b, kCalCw);
  return c;
}
