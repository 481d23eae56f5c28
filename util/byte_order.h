// Little-endian fields in byte buffers. Every stored record (setup files, the data file,
// serial frames) is written and read through these, field by field at explicit offsets,
// so nothing depends on how the compiler lays out a struct.
#pragma once

#include <bit>
#include <cstdint>

inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutLe64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutLeI16(std::uint8_t* p, std::int16_t v) { PutLe16(p, static_cast<std::uint16_t>(v)); }
inline void PutLeI32(std::uint8_t* p, std::int32_t v) { PutLe32(p, static_cast<std::uint32_t>(v)); }
inline void PutLeF32(std::uint8_t* p, float v) { PutLe32(p, std::bit_cast<std::uint32_t>(v)); }
inline void PutLeF64(std::uint8_t* p, double v) { PutLe64(p, std::bit_cast<std::uint64_t>(v)); }

inline std::uint16_t GetLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t GetLe32(const std::uint8_t* p) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline std::uint64_t GetLe64(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
inline std::int16_t GetLeI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetLe16(p)); }
inline std::int32_t GetLeI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetLe32(p)); }
inline float GetLeF32(const std::uint8_t* p) { return std::bit_cast<float>(GetLe32(p)); }
inline double GetLeF64(const std::uint8_t* p) { return std::bit_cast<double>(GetLe64(p)); }
