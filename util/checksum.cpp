/*
 * Both forms share one adding loop: ComputeCheckSum sets the start value itself and so passes Init
 * 0.
 */
#include "util/checksum.h"

std::uint16_t ComputeCheckSum(const void* buf, std::int16_t n) {
  std::uint16_t sum = kCheckSumStart;
  AccCheckSum(buf, n, &sum, 0);
  return sum;
}

void AccCheckSum(const void* buf, std::int16_t n, std::uint16_t* ChkSum, int Init) {
  if (Init != 0) *ChkSum = kCheckSumStart;
  const auto* bytes = static_cast<const std::uint8_t*>(buf);
  std::uint16_t sum = *ChkSum;
  // The cast drops the carry: 0xFFFF plus 2 gives 1.
  for (std::int16_t i = 0; i < n; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
  *ChkSum = sum;
}
