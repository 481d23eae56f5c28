// Reading a key into the suite's small code space, and removing blanks from strings.
// Nothing here draws: the text-mode programs link this unit alone (kel_key_input).
//
// Key codes of GetKey:
//   extended key (character byte 0)   1000 + scan code (F1 1059, Home 1071, Left 1075,
//                                     Right 1077, End 1079, Del 1083, Ctrl+PgUp 1132)
//   letter 'A'..'Z', 'a'..'z'          301
//   digit '0'..'9'                     302
//   other printable '!'..'~'           303
//   anything else                      its character as a signed byte: 1..31 (Backspace
//                                      8, Tab 9, Enter 13, Esc 27), blank 32, 127, and
//                                      -128..-1 for the characters 128..255
#pragma once

#include <cstdint>

constexpr std::int16_t kKeyExtended = 1000;  // plus the scan code
constexpr std::int16_t kKeyLetter = 301;
constexpr std::int16_t kKeyDigit = 302;
constexpr std::int16_t kKeyPrintable = 303;

// Codes of the keys the suite acts on.
constexpr std::int16_t kKeyBackspace = 8;
constexpr std::int16_t kKeyTab = 9;
constexpr std::int16_t kKeyEnter = 13;
constexpr std::int16_t kKeyEsc = 27;
constexpr std::int16_t kKeyBlank = 32;
constexpr std::int16_t kKeyAltS = 1031;
constexpr std::int16_t kKeyAltF = 1033;
constexpr std::int16_t kKeyAltX = 1045;
constexpr std::int16_t kKeyAltC = 1046;
constexpr std::int16_t kKeyAltB = 1048;
constexpr std::int16_t kKeyF1 = 1059;  // F1..F10 are 1059..1068
constexpr std::int16_t kKeyF10 = 1068;
constexpr std::int16_t kKeyHome = 1071;
constexpr std::int16_t kKeyUp = 1072;
constexpr std::int16_t kKeyPgUp = 1073;
constexpr std::int16_t kKeyLeft = 1075;
constexpr std::int16_t kKeyRight = 1077;
constexpr std::int16_t kKeyEnd = 1079;
constexpr std::int16_t kKeyDown = 1080;
constexpr std::int16_t kKeyPgDn = 1081;
constexpr std::int16_t kKeyIns = 1082;
constexpr std::int16_t kKeyDel = 1083;
constexpr std::int16_t kKeyCtrlF1 = 1094;
constexpr std::int16_t kKeyCtrlF2 = 1095;
constexpr std::int16_t kKeyAltF1 = 1104;  // Alt+F1..Alt+F10 are 1104..1113
constexpr std::int16_t kKeyAltF10 = 1113;

// The code of a BIOS key word (scan code high, character low), as GetKey sorts it.
std::int16_t KeyCode(std::uint16_t key_word);

// Waits for a key on the BIOS keyboard (pc::ReadKey, which ends the program when no key
// can come any more), stores its character byte in *c (0 for an extended key) and
// returns its code.
std::int16_t GetKey(char* c);

// Removes every blank (0x20; tabs stay) from `s` in place, keeping at most 255
// characters (a longer remainder is cut there); returns the number kept.
std::int16_t RemoveSpaces(char* s);

// Cuts the blanks at the end of `s`; a string of blanks becomes empty.
void RemoveTrailingSpaces(char* s);
