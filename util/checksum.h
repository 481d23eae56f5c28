// The suite's one 16-bit checksum: start at 0xA596, add every byte unsigned, keep the
// low 16 bits. It guards the setup-record files, the binary serial frames and the
// recorder's transfer packets.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kCheckSumStart = 0xA596;

// The checksum of the first `n` bytes of `buf`; 0xA596 for a count of 0 or less.
std::uint16_t ComputeCheckSum(const void* buf, std::int16_t n);

// The running form: when `Init` is not 0, `*ChkSum` is first set to 0xA596; then the
// `n` bytes are added to it. Feeding a block in pieces (Init 1, then 0) gives the same
// value as ComputeCheckSum over the whole block.
void AccCheckSum(const void* buf, std::int16_t n, std::uint16_t* ChkSum, int Init);
