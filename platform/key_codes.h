// PC keyboard key words as the BIOS keyboard service hands them out: scan code in the
// high byte, character in the low byte, character 0 for an extended key (function and
// cursor keys, Alt combinations). Scan codes are those of a US keyboard, scan code set 1,
// with the BIOS's codes for Shift, Ctrl and Alt with the function and cursor keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

constexpr std::uint16_t MakeKeyWord(std::uint8_t scan, std::uint8_t character) {
  return static_cast<std::uint16_t>(scan << 8 | character);
}

// Keys that are not characters, and the few characters with a key of their own.
enum class NamedKey {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel,
  kEnter, kEsc, kTab, kBackspace, kSpace,
};

// Modifier bits. With more than one held the BIOS takes Alt first, then Ctrl, then Shift.
enum KeyModifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// The key word of `key` with `modifiers`; 0 when the PC keyboard has no such key word
// (Shift with a cursor key gives the plain key, as on the keypad's gray keys).
std::uint16_t NamedKeyWord(NamedKey key, unsigned modifiers);

// The key word that types character `c`, Shift as needed: 'a' 0x1E61, 'A' 0x1E41,
// '!' 0x0221, ' ' 0x3920; Backspace 8, Tab 9, Enter 13 and Esc 27 from their own keys;
// the other codes 1 to 31 from Ctrl with a letter or sign (Ctrl+Q 0x1011, Ctrl+J 10
// 0x240A, Ctrl+backslash 28 0x2B1C). 0 for 0 and for 0x7F and above (no key types them).
std::uint16_t CharKeyWord(unsigned char c);

// Alt with a letter (either case), a digit, '-' or '=': the BIOS's extended key word
// (Alt+X 0x2D00, Alt+1 0x7800); 0 for any other character.
std::uint16_t AltCharKeyWord(unsigned char c);

// A key by name, as the key script writes it inside angle brackets: "F1", "S-F10",
// "A-F10", "C-q", "A-x", "Enter", "Esc", "Tab", "BS", "Space", "Up", "Down", "Left",
// "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del", or one printable character.
// Modifier prefixes S-, C-, A- may be combined; names are not case-sensitive, except a
// single character with no modifier ("a" and "A" differ). nullopt for an unknown name
// or a combination the PC keyboard cannot type.
std::optional<std::uint16_t> KeyWordFromName(std::string_view name);

}  // namespace pc
