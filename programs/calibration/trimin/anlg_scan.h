// TRIMIN's own polled reading of the DAS08 analog-input board at port 0x320, without
// interrupts and without the board's driver:
//
//   0x322 write  channel 0 to 7 (board interrupt off)
//   0x321 write  starts a conversion      0x321 read  result bits 4 to 11
//   0x320 read   result bits 0 to 3 in its upper four bits
//
// The busy bit is not read: a millisecond's wait covers a conversion.
#pragma once

#include <cstdint>

constexpr int kAnlgChannels = 8;
constexpr int kAnlgReadings = 50;  // per channel and scan

// One scan: for each channel 0 to 7, selected and left 1 ms to settle, the mean of 50
// conversions 1 ms apart, truncated (0 to 4095). Ports that read 0xFF (no board) give
// 4095. Takes 8 x 51 ms of waiting.
void ReadAnlgSample(std::int16_t out[kAnlgChannels]);
