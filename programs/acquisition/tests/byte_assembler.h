// Builds expected file and wire bytes at explicit offsets, independently of the
// production encoders: every multi-byte value little-endian, floats as IEEE single.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class ByteAssembler {
 public:
  explicit ByteAssembler(std::size_t size = 0) : bytes_(size, 0) {}

  ByteAssembler& U8(std::size_t at, unsigned v) { return Put(at, v, 1); }
  ByteAssembler& I16(std::size_t at, int v) { return Put(at, static_cast<std::uint32_t>(v), 2); }
  ByteAssembler& I32(std::size_t at, std::int64_t v) {
    return Put(at, static_cast<std::uint32_t>(v), 4);
  }
  ByteAssembler& F32(std::size_t at, float v) {
    return Put(at, std::bit_cast<std::uint32_t>(v), 4);
  }
  // The characters of `text` without its terminator.
  ByteAssembler& Text(std::size_t at, const std::string& text) {
    Grow(at + text.size());
    std::memcpy(bytes_.data() + at, text.data(), text.size());
    return *this;
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

 private:
  ByteAssembler& Put(std::size_t at, std::uint32_t v, int n) {
    Grow(at + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    return *this;
  }
  void Grow(std::size_t end) {
    if (bytes_.size() < end) bytes_.resize(end, 0);
  }

  std::vector<std::uint8_t> bytes_;
};
