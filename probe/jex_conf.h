// JexConfType: one probe's configuration, as its configuration file stores it (164 bytes,
// then the 16-bit checksum), and as the data file's header carries it. All lengths and
// positions are in timing-RAM cycles.
#pragma once

#include <cstdint>

#include "util/datetime.h"

constexpr int kJexConfRanges = 5;  // velocity ranges, rows of the lag tables
constexpr int kJexConfLags = 3;    // lags per range, columns

struct JexConfType {
  std::uint8_t FileType = 0;  // 'c' for a record built from a USERCONF text file
  std::uint8_t FileVer = 0;
  DateType FileDate{0, 0, 0};  // all 0 in a cleared record
  std::int32_t FileNbytes = 0;  // 0 marks an undefined slot
  char SerialNum[6] = {};       // at most 5 characters and a NUL; a foreign file may
                                // fill all 6, so read it with a bound of 6
  std::int8_t ProbeType = 0;    // below 40 laboratory, 40 or more ocean
  std::int8_t ProbeSize = 0;
  std::int16_t ProbeNbeams = 0;
  std::int16_t NomPeakPos = 0;  // valid at the sound speed CalCw
  std::int16_t Nsamp = 0;
  std::int16_t SampInterval = 0;
  std::int16_t PulseLag[kJexConfRanges][kJexConfLags] = {};  // 0 = lag not used
  std::int16_t Nxmt[kJexConfRanges][kJexConfLags] = {};      // transmit pulse codes
  std::int16_t LagDelay[kJexConfRanges][kJexConfLags] = {};
  std::int16_t BeamDelay = 0;
  std::int16_t PingDelay = 0;
  float XformMat[9] = {};  // beam to XYZ velocities, in the DSP parameter block's order
  float XmtRecDist = 0;    // metres
  float CalCw = 0;         // m/s
};

constexpr int kJexConfBytes = 164;
constexpr int kJexConfFileBytes = kJexConfBytes + 2;  // with the checksum

// Byte offsets of the fields in the stored record.
namespace jexconf {
constexpr int kFileType = 0, kFileVer = 1, kDateYear = 2, kDateDay = 4, kDateMonth = 5,
              kFileNbytes = 6, kSerialNum = 10, kProbeType = 16, kProbeSize = 17,
              kProbeNbeams = 18, kNomPeakPos = 20, kNsamp = 22, kSampInterval = 24,
              kPulseLag = 26, kNxmt = 56, kLagDelay = 86, kBeamDelay = 116, kPingDelay = 118,
              kXformMat = 120, kXmtRecDist = 156, kCalCw = 160, kEnd = 164;
}
static_assert(jexconf::kEnd == kJexConfBytes);
static_assert(jexconf::kDateMonth + 1 - jexconf::kDateYear == date_time_layout::kDateSize);
static_assert(jexconf::kNxmt - jexconf::kPulseLag == 2 * kJexConfRanges * kJexConfLags);

// The stored bytes of a record, and back. Tables are stored row after row.
void EncodeJexConf(const JexConfType& conf, std::uint8_t out[kJexConfBytes]);
JexConfType DecodeJexConf(const std::uint8_t in[kJexConfBytes]);
