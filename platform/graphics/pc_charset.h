// The PC character set (code page 437): which Unicode character each of the 256 byte
// values shows, the control codes included (0x1A is the right arrow, 0x1B the left one).
#pragma once

#include <cstdint>
#include <string>

namespace pc {

char32_t PcCharToUnicode(std::uint8_t c);

// Appends the UTF-8 bytes of PcCharToUnicode(c) to `out`.
void AppendPcCharUtf8(std::string& out, std::uint8_t c);

}  // namespace pc
