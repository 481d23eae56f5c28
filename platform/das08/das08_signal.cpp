/*
 * Turns a text description into a voltage source, gives its level at a machine time, and converts
 * between volts and 12-bit counts. Parse splits the text at its colons, checks the fields and
 * passes them to the factory functions. Mean gives a level and leaves the object as it was. Sample
 * also advances state_ for noise and code lists, so the values drawn depend on how many Sample
 * calls came before, not on the time.
 */
#include "platform/das08/das08_signal.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace pc {

namespace {

// 4096 steps over the 10 V span: 409.6 counts per volt.
constexpr double kCountsPerVolt = 4096.0 / (2 * Das08Signal::kRail);

// There is at least one field, even for an empty text, so Parse can read f[0] unchecked. The
// fields are views into `text` and must not outlive it.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto colon = text.find(':');
    fields.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    text.remove_prefix(colon + 1);
  }
}

bool ToDouble(std::string_view s, double& out) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan", hence the finite check. The end check refuses trailing
  // characters, as in "1.5V".
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool ToSeed(std::string_view s, std::uint64_t& out) {
  // The target is unsigned, so from_chars refuses a minus sign.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// `s` in double quotes. Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict)
// about the string concatenations that start with a literal.
std::string Quoted(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q.append(s);
  q += '"';
  return q;
}

// splitmix64: a small generator whose sequence depends on the seed alone.
std::uint64_t NextRandom(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

Das08Signal Das08Signal::Constant(double volts) { return {Kind::kConstant, 0, 0, volts, 0}; }

Das08Signal Das08Signal::Sine(double hertz, double amplitude, double offset) {
  return {Kind::kSine, hertz, amplitude, offset, 0};
}

Das08Signal Das08Signal::Noise(double amplitude, std::uint64_t seed, double offset) {
  return {Kind::kNoise, amplitude, 0, offset, seed};
}

Das08Signal Das08Signal::Code(int code) { return Constant(VoltsOf(code)); }

Das08Signal Das08Signal::Codes(std::vector<int> codes) {
  // The first level is read before the list is moved away. The final 0 makes state_ point at the
  // first code.
  Das08Signal s(Kind::kCodes, 0, 0, codes.empty() ? 0.0 : VoltsOf(codes[0]), 0);
  s.codes_ = std::move(codes);
  return s;
}

std::optional<Das08Signal> Das08Signal::Parse(std::string_view text, std::string* error) {
  const std::vector<std::string_view> f = SplitFields(text);
  const std::string_view kind = f[0];
  auto fail = [&](const std::string& why) -> std::optional<Das08Signal> {
    if (error) *error = std::string("signal ") + Quoted(text) + ": " + why;
    return std::nullopt;
  };
  // Codes are parsed before the general number loop, which would let a fraction such as 1.5
  // through.
  if (kind == "codes") {
    std::vector<int> codes;
    for (std::size_t i = 1; i < f.size(); ++i) {
      int c = -1;
      const auto [end, ec] = std::from_chars(f[i].data(), f[i].data() + f[i].size(), c);
      if (ec != std::errc() || end != f[i].data() + f[i].size() || c < 0 || c > 4095)
        return fail("\"" + std::string(f[i]) + "\" is not a code 0 to 4095");
      codes.push_back(c);
    }
    if (codes.empty()) return fail("expected codes:C1[:C2...]");
    return Codes(std::move(codes));
  }
  std::vector<double> numbers;
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (kind == "noise" && i == 2) continue;  // the seed, an integer
    double d = 0;
    if (!ToDouble(f[i], d)) return fail(Quoted(f[i]) + " is not a number");
    numbers.push_back(d);
  }
  const std::size_t args = f.size() - 1;
  if (kind == "ground" || kind == "high" || kind == "low") {
    if (args != 0) return fail("takes no values");
    return kind == "ground" ? Ground() : kind == "high" ? High() : Low();
  }
  if (kind == "const") {
    if (args != 1) return fail("expected const:VOLTS");
    return Constant(numbers[0]);
  }
  if (kind == "sine") {
    if (args < 2 || args > 3) return fail("expected sine:HZ:AMPLITUDE[:OFFSET]");
    if (numbers[0] < 0) return fail("negative frequency");
    return Sine(numbers[0], numbers[1], args == 3 ? numbers[2] : 0.0);
  }
  if (kind == "noise") {
    if (args < 1 || args > 3) return fail("expected noise:AMPLITUDE[:SEED[:OFFSET]]");
    std::uint64_t seed = 1;
    if (args >= 2 && !ToSeed(f[2], seed))
      return fail(Quoted(f[2]) + " is not a seed");
    // The seed was left out of `numbers`, so the offset is at index 1: noise:0.1:7:0.5 gives {0.1,
    // 0.5}.
    return Noise(numbers[0], seed, args == 3 ? numbers[1] : 0.0);
  }
  return fail("unknown kind (ground, high, low, const, sine, noise, codes)");
}

double Das08Signal::Mean(Nanos t) const {
  // Looks at the next code without using it up. The list must not be empty, since its size is the
  // divisor.
  if (kind_ == Kind::kCodes) return VoltsOf(codes_[state_ % codes_.size()]);
  if (kind_ != Kind::kSine) return offset_;
  const double seconds = static_cast<double>(t) / static_cast<double>(kSecond);
  return offset_ + b_ * std::sin(2 * std::numbers::pi * a_ * seconds);
}

double Das08Signal::Sample(Nanos t) {
  if (kind_ == Kind::kCodes) {
    const double v = Mean(t);
    state_ = (state_ + 1) % codes_.size();
    return v;
  }
  if (kind_ != Kind::kNoise) return Mean(t);
  // The shift keeps 53 bits, as many as a double holds exactly; scaling by 2^-53 then gives a
  // value below 1.
  const double unit = static_cast<double>(NextRandom(state_) >> 11) * 0x1.0p-53;  // [0, 1)
  return offset_ + a_ * (2 * unit - 1);
}

int Das08Signal::CodeOf(double volts) {
  // Adding a half before floor rounds to the nearest step: 1.25 V gives 6.25 * 409.6 = 2560. +5 V
  // gives 4096, one past the last code, and is clipped to 4095. Clipping comes before the cast
  // because converting an out-of-range double to int is undefined.
  const double steps = std::floor((volts + kRail) * kCountsPerVolt + 0.5);
  if (!(steps > 0)) return 0;  // also NaN
  if (steps > 4095) return 4095;
  return static_cast<int>(steps);
}

// Gives the level that CodeOf rounds back to the same code: 2047 is about -0.00244 V.
double Das08Signal::VoltsOf(int code) { return code / kCountsPerVolt - kRail; }

}  // namespace pc
