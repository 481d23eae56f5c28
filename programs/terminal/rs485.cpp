#include "programs/terminal/rs485.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

std::optional<int> ParseRs485Address(const char* answer) {
  // What sscanf's "%d" takes: blanks, a sign, digits. strtol does the same and, unlike
  // sscanf, says when the number does not fit.
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(answer, &end, 10);
  if (end == answer || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
  if (v < kRs485FirstAddress || v > kRs485LastAddress) return std::nullopt;
  return static_cast<int>(v);
}

std::array<std::uint8_t, 3> Rs485SelectionBytes(int address) {
  return {0xF0, 0xE0, static_cast<std::uint8_t>(0xF0 | (address & 0x0F))};
}
