// JexSysParType: the run's ping timing (10 bytes), handed to the DSP parameter block
// and stored in every data file's header.
#pragma once

#include <cstdint>

struct JexSysParType {
  float TimePerSample = 0;             // seconds per sample, 1 / SR
  std::uint16_t RamCyclesPerPing = 0;  // timing-RAM cycles per stretched ping, up to 65535
  std::int32_t RamCyclesPerEns = 0;    // timing-RAM cycles per ensemble
};

constexpr int kJexSysBytes = 10;

namespace jexsys {
constexpr int kTimePerSample = 0, kRamCyclesPerPing = 4, kRamCyclesPerEns = 6, kEnd = 10;
}
static_assert(jexsys::kEnd == kJexSysBytes);

void EncodeJexSys(const JexSysParType& sys, std::uint8_t out[kJexSysBytes]);
JexSysParType DecodeJexSys(const std::uint8_t in[kJexSysBytes]);
