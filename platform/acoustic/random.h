// Reproducible random numbers for the simulated water: a counter-based hash for values
// that must follow from a strobe alone, and a fast stream (xoshiro256**) with normal
// deviates from a table of the inverse normal distribution for the bulk of a velocity
// ensemble. Neither depends on the host's library, so a seed gives the same water on
// every machine.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

namespace pc::acoustic {

inline std::uint64_t Mix64(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The inverse normal distribution at 4097 points of probability spaced evenly and
// symmetrically, interpolated: a deviate from 16 random bits (tails cut at about 3.7
// standard deviations, plenty for receiver noise).
class NormalTable {
 public:
  static const NormalTable& Get();
  double FromBits(std::uint32_t bits16) const {
    const std::uint32_t i = bits16 >> 4;
    const double f = (static_cast<double>(bits16 & 15) + 0.5) / 16.0;
    return table_[i] + f * (table_[i + 1] - table_[i]);
  }

 private:
  NormalTable();
  std::array<double, 4097> table_{};
};

// Uniform in [0, 1) and normal deviates from one 64-bit value.
inline double UnitFromBits(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (auto& w : s_) w = seed = Mix64(seed);
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // A normal deviate of mean 0 and variance 1; four come from one draw.
  double Normal() {
    if (left_ == 0) {
      bits_ = Next();
      left_ = 4;
    }
    --left_;
    const auto b = static_cast<std::uint32_t>(bits_ & 0xFFFF);
    bits_ >>= 16;
    return NormalTable::Get().FromBits(b);
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t s_[4];
  std::uint64_t bits_ = 0;
  int left_ = 0;
};

}  // namespace pc::acoustic
