// JexCtlType: one probe's operating parameters for a run (90 bytes as the data file
// stores them). Times are in timing-RAM cycles unless a unit is given.
#pragma once

#include <cstdint>

struct JexCtlType {
  std::int16_t Nlag = 0;          // lags (pulse pairs) in use, 0 to 3
  std::int16_t Nxmt[3] = {};      // transmit pulse code per lag: n > 0 plain, -1..-7 coded, 0 none
  std::int16_t Lag[3] = {};       // first to second pulse of each pair
  std::int16_t LagDelay[3] = {};  // pause after each pair
  std::int16_t FirstSamp[3] = {}; // first sample after a transmit pulse
  std::int16_t Nsamp = 0;
  std::int16_t SampInterval = 0;
  std::int16_t PeakPos = 0;       // centre of the sampling volume after a pulse
  std::int16_t BeamDelay = 0;     // length of one beam's section of the ping
  std::int16_t PingDelay = 0;
  std::int16_t RefDac[4] = {};    // only the low byte reaches the card
  float VelRange = 0;             // m/s
  float Ua[3] = {};               // ambiguity velocity of each lag, m/s
  std::int16_t NoiseLevel[3] = {};
  std::int16_t CSstat[6] = {};    // MinCos, MaxCos, MeanCos, MinSin, MaxSin, MeanSin
  float BoundaryRange = 0;        // m, -1 when none was found
  float RangeFact1 = 0;           // m per sample interval
  float RangeFact2 = 0;           // m, transmitter-receiver correction
};

constexpr int kJexCtlBytes = 90;

namespace jexctl {
constexpr int kNlag = 0, kNxmt = 2, kLag = 8, kLagDelay = 14, kFirstSamp = 20, kNsamp = 26,
              kSampInterval = 28, kPeakPos = 30, kBeamDelay = 32, kPingDelay = 34,
              kRefDac = 36, kVelRange = 44, kUa = 48, kNoiseLevel = 60, kCSstat = 66,
              kBoundaryRange = 78, kRangeFact1 = 82, kRangeFact2 = 86, kEnd = 90;
}
static_assert(jexctl::kEnd == kJexCtlBytes);

void EncodeJexCtl(const JexCtlType& ctl, std::uint8_t out[kJexCtlBytes]);
JexCtlType DecodeJexCtl(const std::uint8_t in[kJexCtlBytes]);
