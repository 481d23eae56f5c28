/*
 * Splits and converts option values. Both number readers use from_chars, which ignores the locale
 * and accepts no leading space or plus sign.
 */
#include "platform/description_values.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace pc {

// An empty part between two separators is kept: "a,,b" gives three parts.
std::vector<std::string> SplitValue(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

std::optional<long long> WholeInteger(std::string_view s) {
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> FiniteNumber(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "inf" and "nan" parse as numbers, so they are refused separately.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace pc
