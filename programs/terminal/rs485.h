// Selecting one instrument on an RS485 bus: the byte 0xF0, then 0xE0, then 0xF0 OR the
// instrument's address (1 to 15), each 10 ms after the one before.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

constexpr int kRs485FirstAddress = 1;
constexpr int kRs485LastAddress = 15;
constexpr int kRs485ByteGapMs = 10;

// The address an answer typed into the selection window names: what "%d" converts
// from its start (so "3" and "3x" give 3), when that is 1 to 15; nothing otherwise
// (an empty answer, no number, 0, 16, a number too large for an int).
std::optional<int> ParseRs485Address(const char* answer);

// The three bytes that select `address` (1 to 15).
std::array<std::uint8_t, 3> Rs485SelectionBytes(int address);
