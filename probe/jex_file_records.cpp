/*
 * Converts the parts of a recorded data file between structs in memory and fixed byte blocks, one
 * encoder and one decoder for each part. Both functions of a pair use the same offsets, so a field
 * moved in one must move in the other or files already written read back wrongly. No state is kept
 * between calls. An array parameter is only a pointer in C++, so the caller must supply a block of
 * the full size named there.
 */
#include "probe/jex_file_records.h"

#include <bit>
#include <cstring>

#include "util/byte_order.h"

namespace {

// A little-endian float in one load: the sample records are decoded millions of times.
float LoadLeF32(const std::uint8_t* p) {
  std::uint32_t u;
  // The copy makes an unaligned p valid; a sample block can start at any offset in a record, so p
  // must not be cast to a float pointer.
  std::memcpy(&u, p, 4);
  if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
  return std::bit_cast<float>(u);
}

}  // namespace

void EncodeJexHdr(const JexHdrType& h, std::uint8_t b[kJexHdrBytes]) {
  // All eight characters are copied as they are, so a text that fills the field has no NUL after
  // it, and whoever reads SoftVer must stop at eight.
  std::memcpy(b + jexhdr::kSoftVer, h.SoftVer, sizeof h.SoftVer);
  DateTimeToBytes(h.StartTime, b + jexhdr::kStartTime);
  std::memcpy(b + jexhdr::kProbeStatus, h.ProbeStatus, sizeof h.ProbeStatus);
}

JexHdrType DecodeJexHdr(const std::uint8_t b[kJexHdrBytes]) {
  JexHdrType h;
  std::memcpy(h.SoftVer, b + jexhdr::kSoftVer, sizeof h.SoftVer);
  h.StartTime = DateTimeFromBytes(b + jexhdr::kStartTime);
  std::memcpy(h.ProbeStatus, b + jexhdr::kProbeStatus, sizeof h.ProbeStatus);
  return h;
}

void EncodeJexSystemConfig(const JexSystemConfigType& c, std::uint8_t b[kJexSystemConfigBytes]) {
  using namespace jexsysconf;
  b[kSoftwareVerNum] = c.SoftwareVerNum;
  b[kDspSoftwareVerNum] = c.DspSoftwareVerNum;
  // The casts keep the bit pattern: -1 is stored as 255, and the decoder's cast back to int8 gives
  // -1 again.
  b[kJexType] = static_cast<std::uint8_t>(c.JexType);
  b[kSensorOrientation] = static_cast<std::uint8_t>(c.SensorOrientation);
  b[kCompassInstalled] = static_cast<std::uint8_t>(c.CompassInstalled);
  b[kRecorderInstalled] = static_cast<std::uint8_t>(c.RecorderInstalled);
  b[kTempInstalled] = static_cast<std::uint8_t>(c.TempInstalled);
  b[kPressInstalled] = static_cast<std::uint8_t>(c.PressInstalled);
  // Scale and offset travel as raw integers; the factors 1e-8 and 1e-5 are left to the code that
  // computes a pressure.
  PutLeI32(b + kPressScale, c.PressScale);
  PutLeI32(b + kPressOffset, c.PressOffset);
  PutLeI16(b + kCompassOffset, c.CompassOffset);
  std::memcpy(b + kSpare, c.Spare, sizeof c.Spare);
}

JexSystemConfigType DecodeJexSystemConfig(const std::uint8_t b[kJexSystemConfigBytes]) {
  using namespace jexsysconf;
  JexSystemConfigType c;
  c.SoftwareVerNum = b[kSoftwareVerNum];
  c.DspSoftwareVerNum = b[kDspSoftwareVerNum];
  c.JexType = static_cast<std::int8_t>(b[kJexType]);
  c.SensorOrientation = static_cast<std::int8_t>(b[kSensorOrientation]);
  c.CompassInstalled = static_cast<std::int8_t>(b[kCompassInstalled]);
  c.RecorderInstalled = static_cast<std::int8_t>(b[kRecorderInstalled]);
  c.TempInstalled = static_cast<std::int8_t>(b[kTempInstalled]);
  c.PressInstalled = static_cast<std::int8_t>(b[kPressInstalled]);
  c.PressScale = GetLeI32(b + kPressScale);
  c.PressOffset = GetLeI32(b + kPressOffset);
  c.CompassOffset = GetLeI16(b + kCompassOffset);
  std::memcpy(c.Spare, b + kSpare, sizeof c.Spare);
  return c;
}

void EncodeJexDat(const JexDatType& d, std::uint8_t b[kJexDatBytes]) {
  // The three velocities land at bytes 0, 4 and 8, which puts Amp at 12 and Cm at 15 with no gap.
  for (int i = 0; i < 3; ++i) PutLeF32(b + jexdat::kXYZVel + 4 * i, d.XYZVel[i]);
  std::memcpy(b + jexdat::kAmp, d.Amp, 3);
  std::memcpy(b + jexdat::kCm, d.Cm, 3);
}

JexDatType DecodeJexDat(const std::uint8_t b[kJexDatBytes]) {
  JexDatType d;
  for (int i = 0; i < 3; ++i) d.XYZVel[i] = LoadLeF32(b + jexdat::kXYZVel + 4 * i);
  std::memcpy(d.Amp, b + jexdat::kAmp, 3);
  std::memcpy(d.Cm, b + jexdat::kCm, 3);
  return d;
}

void EncodeCompDat(const CompDatType& d, std::uint8_t b[kCompDatBytes]) {
  // Negative angles are stored in two's complement: a Pitch of -5, which is -0.5 degrees, becomes
  // the bytes FB FF.
  PutLeI16(b + 0, d.Heading);
  PutLeI16(b + 2, d.Pitch);
  PutLeI16(b + 4, d.Roll);
}

CompDatType DecodeCompDat(const std::uint8_t b[kCompDatBytes]) {
  CompDatType d;
  d.Heading = GetLeI16(b + 0);
  d.Pitch = GetLeI16(b + 2);
  d.Roll = GetLeI16(b + 4);
  return d;
}

void EncodeSensorDat(const SensorDatType& d, std::uint8_t b[kSensorDatBytes]) {
  PutLeI16(b + 0, d.Temp);
  // Press follows Temp directly at byte 2. A compiler normally pads the struct to align the float,
  // so copying the struct whole would not give these six bytes.
  PutLeF32(b + 2, d.Press);
}

SensorDatType DecodeSensorDat(const std::uint8_t b[kSensorDatBytes]) {
  SensorDatType d;
  d.Temp = GetLeI16(b + 0);
  d.Press = GetLeF32(b + 2);
  return d;
}
