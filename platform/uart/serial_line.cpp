/*
 * Works out the timing and text of a character format, and reports line failures without repeating
 * one that persists.
 */
#include "platform/uart/serial_line.h"

#include <cstdio>
#include <cstring>

namespace pc {

Nanos LineSettings::CharacterTime() const {
  // Counted in half bits, for the one and a half stop bits of a 5-bit format.
  const int stop_halves = stop_bits == 1 ? 2 : (data_bits == 5 ? 3 : 4);
  // For 8N1 this is 2 * 9 + 2 = 20 half bits; at divisor 12 that makes 1/960 second. Five data
  // bits with stop_bits 2 give 15, or 7.5 bits.
  const int halves = 2 * (1 + data_bits + (parity == Parity::kNone ? 0 : 1)) + stop_halves;
  return static_cast<Nanos>(halves) * effective_divisor() * kSecond / (2 * 115200);
}

std::string LineSettings::Describe() const {
  // Indexed by Parity, so the letters must keep the order of its values.
  static constexpr char kParityLetter[] = {'N', 'O', 'E', 'M', 'S'};
  std::string s = std::to_string(baud()) + " " + std::to_string(data_bits);
  s += kParityLetter[static_cast<int>(parity)];
  s += (stop_bits == 1) ? "1" : (data_bits == 5 ? "1.5" : "2");
  return s;
}

void SerialLine::ReportCallFailed(const std::string& call, int error) {
  auto it = failing_.find(call);
  // The same call failing with a different error is reported anew.
  if (it != failing_.end() && it->second == error) return;
  failing_[call] = error;
  ReportFailure(call + ": " + std::strerror(error));
}

void SerialLine::ReportFailure(const std::string& text) {
  ++failure_count_;
  last_failure_ = text;
  std::fprintf(stderr, "%s: %s: %s\n", label_.c_str(), Describe().c_str(), text.c_str());
}

}  // namespace pc
