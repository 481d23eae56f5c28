// The values of a machine description's options as the device models read them: lists
// split at a separator, whole decimal integers, finite decimal numbers. A value with
// anything after its number is no number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The parts of `text` between the separators; an empty text has none, and a separator
// at the end starts no part.
std::vector<std::string> SplitValue(const std::string& text, char sep);
// `s` as a decimal integer ("-12"); nullopt for an empty text, other characters or a
// value beyond 64 bits.
std::optional<long long> WholeInteger(std::string_view s);
// `s` as a finite decimal number ("2.5", "-1e3"); nullopt otherwise.
std::optional<double> FiniteNumber(std::string_view s);

}  // namespace pc
