// Little-endian fields in byte buffers. Every stored record (setup files, the data file,
// serial frames) is written and read through these, field by field at explicit offsets,
// so nothing depends on how the compiler lays out a struct. Each is one load or store
// (a byte swap on a big-endian host), cheap enough for the exporters' inner loops.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace byte_order_detail {

inline std::uint16_t Swap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t Swap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t Swap(std::uint64_t v) { return __builtin_bswap64(v); }

template <class T>
inline T Load(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = Swap(v);
  return v;
}

template <class T>
inline void Store(std::uint8_t* p, T v) {
  if constexpr (std::endian::native == std::endian::big) v = Swap(v);
  std::memcpy(p, &v, sizeof v);
}

}  // namespace byte_order_detail

inline void PutLe16(std::uint8_t* p, std::uint16_t v) { byte_order_detail::Store(p, v); }
inline void PutLe32(std::uint8_t* p, std::uint32_t v) { byte_order_detail::Store(p, v); }
inline void PutLe64(std::uint8_t* p, std::uint64_t v) { byte_order_detail::Store(p, v); }
inline void PutLeI16(std::uint8_t* p, std::int16_t v) { PutLe16(p, static_cast<std::uint16_t>(v)); }
inline void PutLeI32(std::uint8_t* p, std::int32_t v) { PutLe32(p, static_cast<std::uint32_t>(v)); }
inline void PutLeF32(std::uint8_t* p, float v) { PutLe32(p, std::bit_cast<std::uint32_t>(v)); }
inline void PutLeF64(std::uint8_t* p, double v) { PutLe64(p, std::bit_cast<std::uint64_t>(v)); }

inline std::uint16_t GetLe16(const std::uint8_t* p) { return byte_order_detail::Load<std::uint16_t>(p); }
inline std::uint32_t GetLe32(const std::uint8_t* p) { return byte_order_detail::Load<std::uint32_t>(p); }
inline std::uint64_t GetLe64(const std::uint8_t* p) { return byte_order_detail::Load<std::uint64_t>(p); }
inline std::int16_t GetLeI16(const std::uint8_t* p) { return static_cast<std::int16_t>(GetLe16(p)); }
inline std::int32_t GetLeI32(const std::uint8_t* p) { return static_cast<std::int32_t>(GetLe32(p)); }
inline float GetLeF32(const std::uint8_t* p) { return std::bit_cast<float>(GetLe32(p)); }
inline double GetLeF64(const std::uint8_t* p) { return std::bit_cast<double>(GetLe64(p)); }
