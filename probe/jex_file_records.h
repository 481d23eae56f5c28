// The blocks of the recorded data file (".JEX") that belong to the file itself: the
// header block, the system-configuration block and the parts of a sample record
// (JexDatType itself is the ensemble reader's, probe/jex_dat.h). The writer stores them
// and the reader reads them through these encoders, field by field at the offsets
// below, little-endian; nothing depends on how a struct is laid out.
//
//   JexHdrType (24)                 JexSystemConfigType (24)
//      0 SoftVer     char[8]           0 SoftwareVerNum   uint8    8 PressScale   int32
//      8 StartTime   DateTimeType      1 DspSoftwareVerNum uint8  12 PressOffset  int32
//     16 ProbeStatus uint8[8]          2 JexType          int8    16 CompassOffset int16
//                                      3 SensorOrientation int8   18 Spare        uint8[6]
//   JexDatType (18)                    4 CompassInstalled  5 RecorderInstalled
//      0 XYZVel float[3]               6 TempInstalled     7 PressInstalled   (int8 each)
//     12 Amp    uint8[3]
//     15 Cm     uint8[3]            CompDatType (6): Heading, Pitch, Roll int16 (0.1 deg)
//                                   SensorDatType (6): Temp int16 (0.01 degC), Press float
#pragma once

#include <cstdint>

#include "probe/jex_dat.h"
#include "util/datetime.h"

// The acquisition program's version text: its files' SoftVer (with the NUL) and its
// main window's title.
constexpr char kJexSoftVer[8] = "FDQ 4.4";

struct JexHdrType {
  char SoftVer[8] = {};        // "FDQ 4.4" and a NUL in the acquisition program's files
  DateTimeType StartTime;      // when the file was created
  std::uint8_t ProbeStatus[8] = {};  // per slot: 0 recorded, 2 failed its test, 3 absent
};

struct JexSystemConfigType {
  std::uint8_t SoftwareVerNum = 0;
  std::uint8_t DspSoftwareVerNum = 0;
  std::int8_t JexType = 0;
  std::int8_t SensorOrientation = 0;
  std::int8_t CompassInstalled = 0;
  std::int8_t RecorderInstalled = 0;
  std::int8_t TempInstalled = 0;
  std::int8_t PressInstalled = 0;
  std::int32_t PressScale = 0;   // pressure scale = value * 1e-8
  std::int32_t PressOffset = 0;  // pressure offset = value * 1e-5
  std::int16_t CompassOffset = 0;
  std::uint8_t Spare[6] = {};
};

struct CompDatType {
  std::int16_t Heading = 0;  // tenths of a degree
  std::int16_t Pitch = 0;
  std::int16_t Roll = 0;
};

struct SensorDatType {
  std::int16_t Temp = 0;  // hundredths of a degree Celsius
  float Press = 0;        // raw; pressure = Press * scale + offset
};

constexpr int kJexHdrBytes = 24;
constexpr int kJexSystemConfigBytes = 24;
constexpr int kJexDatBytes = 18;
constexpr int kCompDatBytes = 6;
constexpr int kSensorDatBytes = 6;

namespace jexhdr {
constexpr int kSoftVer = 0, kStartTime = 8, kProbeStatus = 16, kEnd = 24;
}
namespace jexsysconf {
constexpr int kSoftwareVerNum = 0, kDspSoftwareVerNum = 1, kJexType = 2, kSensorOrientation = 3,
              kCompassInstalled = 4, kRecorderInstalled = 5, kTempInstalled = 6,
              kPressInstalled = 7, kPressScale = 8, kPressOffset = 12, kCompassOffset = 16,
              kSpare = 18, kEnd = 24;
}
namespace jexdat {
constexpr int kXYZVel = 0, kAmp = 12, kCm = 15, kEnd = 18;
}
static_assert(jexhdr::kEnd == kJexHdrBytes);
static_assert(jexhdr::kProbeStatus - jexhdr::kStartTime == date_time_layout::kDateTimeSize);
static_assert(jexsysconf::kEnd == kJexSystemConfigBytes);
static_assert(jexdat::kEnd == kJexDatBytes);

void EncodeJexHdr(const JexHdrType& hdr, std::uint8_t out[kJexHdrBytes]);
JexHdrType DecodeJexHdr(const std::uint8_t in[kJexHdrBytes]);
void EncodeJexSystemConfig(const JexSystemConfigType& conf, std::uint8_t out[kJexSystemConfigBytes]);
JexSystemConfigType DecodeJexSystemConfig(const std::uint8_t in[kJexSystemConfigBytes]);
void EncodeJexDat(const JexDatType& dat, std::uint8_t out[kJexDatBytes]);
JexDatType DecodeJexDat(const std::uint8_t in[kJexDatBytes]);
void EncodeCompDat(const CompDatType& dat, std::uint8_t out[kCompDatBytes]);
CompDatType DecodeCompDat(const std::uint8_t in[kCompDatBytes]);
void EncodeSensorDat(const SensorDatType& dat, std::uint8_t out[kSensorDatBytes]);
SensorDatType DecodeSensorDat(const std::uint8_t in[kSensorDatBytes]);
