// What is wired to one input of the simulated DAS08 board: a voltage that may vary with
// machine time. The board's range is the bipolar +-5 V: -5 V reads 0, 0 V reads 2048,
// +5 V and above reads 4095.
//
// Text form, as the machine description gives it (numbers in volts and hertz):
//   ground | high | low | const:V | sine:HZ:AMPLITUDE[:OFFSET] | noise:AMPLITUDE[:SEED[:OFFSET]]
//   | codes:C1[:C2...]
// `high` and `low` are the rails (+5 V and -5 V); noise is uniform within +-AMPLITUDE
// around OFFSET, a new value at each conversion, repeatable for a given seed; codes
// gives each conversion the level of the next code of its list (0 to 4095), round and
// round, so a test can feed a converter exact alternating counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace pc {

class Das08Signal {
 public:
  static constexpr double kRail = 5.0;

  static Das08Signal Constant(double volts);
  static Das08Signal Ground() { return Constant(0.0); }
  static Das08Signal High() { return Constant(kRail); }
  static Das08Signal Low() { return Constant(-kRail); }
  static Das08Signal Sine(double hertz, double amplitude, double offset = 0.0);
  static Das08Signal Noise(double amplitude, std::uint64_t seed = 1, double offset = 0.0);
  // The constant input that converts to `code` (0 to 4095), at the middle of its step.
  static Das08Signal Code(int code);
  // Each conversion takes the next code of `codes` (at least one), from the first.
  static Das08Signal Codes(std::vector<int> codes);

  // Parses the text form; on an error sets `error` and returns nothing.
  static std::optional<Das08Signal> Parse(std::string_view text, std::string* error);

  // The level without noise at machine time `t`.
  double Mean(Nanos t) const;
  // The level that a conversion at `t` samples; noise draws its next value.
  double Sample(Nanos t);

  // The 12-bit code of a voltage: rounded to the nearest step, clipped at the rails.
  static int CodeOf(double volts);
  static double VoltsOf(int code);

 private:
  enum class Kind { kConstant, kSine, kNoise, kCodes };
  Das08Signal(Kind kind, double a, double b, double offset, std::uint64_t seed)
      : kind_(kind), a_(a), b_(b), offset_(offset), state_(seed) {}

  Kind kind_;
  double a_;       // constant: unused; sine: hertz; noise: amplitude
  double b_;       // sine: amplitude
  double offset_;  // the constant level, or the centre of sine and noise
  std::uint64_t state_;  // noise: the generator; codes: the index of the next code
  std::vector<int> codes_;
};

}  // namespace pc
