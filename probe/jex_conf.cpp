/*
 * Converts a probe configuration to and from its stored record, one field at a time at the jexconf
 * offsets, so struct padding and host byte order do not affect the layout. The encoder and decoder
 * mirror each other: a field added or moved in one must change in the other, or records stop
 * surviving a round trip. Neither checks values or handles the checksum.
 */
#include "probe/jex_conf.h"

#include <cstring>

#include "util/byte_order.h"

using namespace jexconf;

namespace {

using Table = std::int16_t[kJexConfRanges][kJexConfLags];

// Row r, column c lies 2 * (3r + c) bytes into the table: row 1, column 2 is 10 bytes in, so for
// kNxmt it is at byte 66.
void PutTable(std::uint8_t* b, int off, const Table& t) {
  for (int r = 0; r < kJexConfRanges; ++r)
    for (int c = 0; c < kJexConfLags; ++c) PutLeI16(b + off + 2 * (r * kJexConfLags + c), t[r][c]);
}

void GetTable(const std::uint8_t* b, int off, Table& t) {
  for (int r = 0; r < kJexConfRanges; ++r)
    for (int c = 0; c < kJexConfLags; ++c) t[r][c] = GetLeI16(b + off + 2 * (r * kJexConfLags + c));
}

}  // namespace

void EncodeJexConf(const JexConfType& c, std::uint8_t b[kJexConfBytes]) {
  b[kFileType] = c.FileType;
  b[kFileVer] = c.FileVer;
  // Covers the whole 4-byte date, bytes 2 to 5, which is why the day and month offsets are not
  // used here.
  DateToBytes(c.FileDate, b + kDateYear);
  PutLeI32(b + kFileNbytes, c.FileNbytes);
  // Copies all 6 bytes, including those after a NUL, so a serial number that fills the field is
  // kept too.
  std::memcpy(b + kSerialNum, c.SerialNum, sizeof c.SerialNum);
  b[kProbeType] = static_cast<std::uint8_t>(c.ProbeType);
  b[kProbeSize] = static_cast<std::uint8_t>(c.ProbeSize);
  PutLeI16(b + kProbeNbeams, c.ProbeNbeams);
  PutLeI16(b + kNomPeakPos, c.NomPeakPos);
  PutLeI16(b + kNsamp, c.Nsamp);
  PutLeI16(b + kSampInterval, c.SampInterval);
  PutTable(b, kPulseLag, c.PulseLag);
  PutTable(b, kNxmt, c.Nxmt);
  PutTable(b, kLagDelay, c.LagDelay);
  PutLeI16(b + kBeamDelay, c.BeamDelay);
  PutLeI16(b + kPingDelay, c.PingDelay);
  // Nine 4-byte floats occupy bytes 120 to 155, right up to kXmtRecDist.
  for (int i = 0; i < 9; ++i) PutLeF32(b + kXformMat + 4 * i, c.XformMat[i]);
  PutLeF32(b + kXmtRecDist, c.XmtRecDist);
  PutLeF32(b + kCalCw, c.CalCw);
}

JexConfType DecodeJexConf(const std::uint8_t b[kJexConfBytes]) {
  JexConfType c;
  c.FileType = b[kFileType];
  c.FileVer = b[kFileVer];
  c.FileDate = DateFromBytes(b + kDateYear);
  c.FileNbytes = GetLeI32(b + kFileNbytes);
  std::memcpy(c.SerialNum, b + kSerialNum, sizeof c.SerialNum);
  // The cast restores the sign: a stored 255 reads back as -1.
  c.ProbeType = static_cast<std::int8_t>(b[kProbeType]);
  c.ProbeSize = static_cast<std::int8_t>(b[kProbeSize]);
  c.ProbeNbeams = GetLeI16(b + kProbeNbeams);
  c.NomPeakPos = GetLeI16(b + kNomPeakPos);
  c.Nsamp = GetLeI16(b + kNsamp);
  c.SampInterval = GetLeI16(b + kSampInterval);
  GetTable(b, kPulseLag, c.PulseLag);
  GetTable(b, kNxmt, c.Nxmt);
  GetTable(b, kLagDelay, c.LagDelay);
  c.BeamDelay = GetLeI16(b + kBeamDelay);
  c.PingDelay = GetLeI16(b + kPingDelay);
  for (int i = 0; i < 9; ++i) c.XformMat[i] = GetLeF32(b + kXformMat + 4 * i);
  c.XmtRecDist = GetLeF32(b + kXmtRecDist);
  c.CalCw = GetLeF32(b + kCalCw);
  return c;
}
