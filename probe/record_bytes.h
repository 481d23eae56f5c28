// Little-endian field access for the packed records that the probe control stores in
// files and on the card: every field is read and written at its explicit offset.
#pragma once

#include <cstdint>
#include <cstring>

namespace rec {

inline void Put8(std::uint8_t* b, int off, std::uint8_t v) { b[off] = v; }
inline void Put16(std::uint8_t* b, int off, std::uint16_t v) {
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::uint8_t* b, int off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutI16(std::uint8_t* b, int off, std::int16_t v) { Put16(b, off, static_cast<std::uint16_t>(v)); }
inline void PutI32(std::uint8_t* b, int off, std::int32_t v) { Put32(b, off, static_cast<std::uint32_t>(v)); }
inline void PutF32(std::uint8_t* b, int off, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(b, off, u);
}

inline std::uint16_t Get16(const std::uint8_t* b, int off) {
  return static_cast<std::uint16_t>(b[off] | (b[off + 1] << 8));
}
inline std::uint32_t Get32(const std::uint8_t* b, int off) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[off + i];
  return v;
}
inline std::int16_t GetI16(const std::uint8_t* b, int off) { return static_cast<std::int16_t>(Get16(b, off)); }
inline std::int32_t GetI32(const std::uint8_t* b, int off) { return static_cast<std::int32_t>(Get32(b, off)); }
inline float GetF32(const std::uint8_t* b, int off) {
  std::uint32_t u = Get32(b, off);
  float v;
  std::memcpy(&v, &u, 4);
  return v;
}

}  // namespace rec
