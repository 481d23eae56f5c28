/*
 * Builds BIOS key words from characters, named keys and the key names used in scripts.
 * KeyWordFromName strips the modifier prefixes, tries the name table and then a single character,
 * and hands over to NamedKeyWord, AltCharKeyWord or CharKeyWord. CharKeyWord in turn goes through
 * NamedKeyWord for Backspace, Tab, Enter and Esc. The tables are constant and nothing is
 * remembered between calls. A word of 0 means that no key types the character, and KeyWordFromName
 * turns it into nullopt.
 */
#include "platform/key_codes.h"

#include <array>
#include <cstddef>
#include <string>

namespace pc {

namespace {

// Scan code of the key that types each printable character (Shift as needed), indexed
// by character - 0x20.
constexpr std::array<std::uint8_t, 95> kCharScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

// Scan codes of the function and cursor keys: plain, Shift, Ctrl, Alt (0: none).
struct ExtendedScans {
  std::uint8_t plain, shift, ctrl, alt;
};

// Meant only for function and cursor keys. NamedKeyWord must deal with Enter, Esc, Tab, Backspace
// and Space first, because the default branch would work out a meaningless code for them.
constexpr ExtendedScans ExtendedScan(NamedKey key) {
  switch (key) {
    case NamedKey::kF11: return {0x85, 0x87, 0x89, 0x8B};
    case NamedKey::kF12: return {0x86, 0x88, 0x8A, 0x8C};
    case NamedKey::kUp: return {0x48, 0x48, 0x8D, 0x98};
    case NamedKey::kDown: return {0x50, 0x50, 0x91, 0xA0};
    case NamedKey::kLeft: return {0x4B, 0x4B, 0x73, 0x9B};
    case NamedKey::kRight: return {0x4D, 0x4D, 0x74, 0x9D};
    case NamedKey::kHome: return {0x47, 0x47, 0x77, 0x97};
    case NamedKey::kEnd: return {0x4F, 0x4F, 0x75, 0x9F};
    case NamedKey::kPgUp: return {0x49, 0x49, 0x84, 0x99};
    case NamedKey::kPgDn: return {0x51, 0x51, 0x76, 0xA1};
    case NamedKey::kIns: return {0x52, 0x52, 0x92, 0xA2};
    case NamedKey::kDel: return {0x53, 0x53, 0x93, 0xA3};
    // Relies on kF1 to kF10 being consecutive in NamedKey. F10 has n = 9, which gives 0x44, 0x5D,
    // 0x67 and 0x71; F11 and F12 do not continue these runs and so have cases of their own.
    default: {
      // F1 to F10: 3B-44 plain, 54-5D Shift, 5E-67 Ctrl, 68-71 Alt.
      const auto n = static_cast<std::uint8_t>(static_cast<int>(key) - static_cast<int>(NamedKey::kF1));
      return {static_cast<std::uint8_t>(0x3B + n), static_cast<std::uint8_t>(0x54 + n),
              static_cast<std::uint8_t>(0x5E + n), static_cast<std::uint8_t>(0x68 + n)};
    }
  }
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Equal lengths let the loop index both strings with one counter, and keep "F1" from matching
  // "F10".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

struct KeyName {
  std::string_view name;
  NamedKey key;
};

// Whole names are compared, so the order of the rows does not matter. Backspace is listed under
// two spellings.
constexpr KeyName kKeyNames[] = {
    {"F1", NamedKey::kF1},       {"F2", NamedKey::kF2},     {"F3", NamedKey::kF3},
    {"F4", NamedKey::kF4},       {"F5", NamedKey::kF5},     {"F6", NamedKey::kF6},
    {"F7", NamedKey::kF7},       {"F8", NamedKey::kF8},     {"F9", NamedKey::kF9},
    {"F10", NamedKey::kF10},     {"F11", NamedKey::kF11},   {"F12", NamedKey::kF12},
    {"Up", NamedKey::kUp},       {"Down", NamedKey::kDown}, {"Left", NamedKey::kLeft},
    {"Right", NamedKey::kRight}, {"Home", NamedKey::kHome}, {"End", NamedKey::kEnd},
    {"PgUp", NamedKey::kPgUp},   {"PgDn", NamedKey::kPgDn}, {"Ins", NamedKey::kIns},
    {"Del", NamedKey::kDel},     {"Enter", NamedKey::kEnter}, {"Esc", NamedKey::kEsc},
    {"Tab", NamedKey::kTab},     {"BS", NamedKey::kBackspace}, {"Backspace", NamedKey::kBackspace},
    {"Space", NamedKey::kSpace},
};

}  // namespace

std::uint16_t NamedKeyWord(NamedKey key, unsigned modifiers) {
  const bool alt = (modifiers & kModAlt) != 0;
  // At most one of the three flags stays true, so the cases below can test them without sorting
  // out combinations again.
  const bool ctrl = !alt && (modifiers & kModCtrl) != 0;
  const bool shift = !alt && !ctrl && (modifiers & kModShift) != 0;
  switch (key) {
    case NamedKey::kEnter:
      return alt ? MakeKeyWord(0x1C, 0) : ctrl ? MakeKeyWord(0x1C, 0x0A) : MakeKeyWord(0x1C, 0x0D);
    case NamedKey::kEsc:
      return alt ? MakeKeyWord(0x01, 0) : MakeKeyWord(0x01, 0x1B);
    case NamedKey::kTab:
      return alt    ? MakeKeyWord(0xA5, 0)
             : ctrl ? MakeKeyWord(0x94, 0)
             : shift ? MakeKeyWord(0x0F, 0)
                     : MakeKeyWord(0x0F, 0x09);
    case NamedKey::kBackspace:
      return alt ? MakeKeyWord(0x0E, 0) : ctrl ? MakeKeyWord(0x0E, 0x7F) : MakeKeyWord(0x0E, 0x08);
    case NamedKey::kSpace:
      // Modifiers make no difference to Space: the word is 0x3920 in every case.
      return MakeKeyWord(0x39, 0x20);
    default: {
      const ExtendedScans s = ExtendedScan(key);
      const std::uint8_t scan = alt ? s.alt : ctrl ? s.ctrl : shift ? s.shift : s.plain;
      // Character 0 marks an extended key. Alt with F10 takes scan code 0x71 and becomes 0x7100.
      return MakeKeyWord(scan, 0);
    }
  }
}

std::uint16_t CharKeyWord(unsigned char c) {
  // These bounds match the 95 table entries, indexes 0 to 94. For '!' the index is 1, the scan
  // code 0x02 and the word 0x0221.
  if (c >= 0x20 && c <= 0x7E) return MakeKeyWord(kCharScan[c - 0x20], c);
  switch (c) {
    case 0x08: return NamedKeyWord(NamedKey::kBackspace, 0);
    case 0x09: return NamedKeyWord(NamedKey::kTab, 0);
    case 0x0A: return MakeKeyWord(0x24, 0x0A);  // Ctrl+J
    case 0x0D: return NamedKeyWord(NamedKey::kEnter, 0);
    case 0x1B: return NamedKeyWord(NamedKey::kEsc, 0);
    case 0x1C: return MakeKeyWord(0x2B, 0x1C);  // Ctrl+backslash
    case 0x1D: return MakeKeyWord(0x1B, 0x1D);  // Ctrl+]
    case 0x1E: return MakeKeyWord(0x07, 0x1E);  // Ctrl+^
    case 0x1F: return MakeKeyWord(0x0C, 0x1F);  // Ctrl+_
    default: break;
  }
  // Code 1 stands for the A key, 2 for B and so on. Code 17 leads to 'q', scan code 0x10, and the
  // word 0x1011.
  if (c >= 1 && c <= 26) return MakeKeyWord(kCharScan['a' + c - 1 - 0x20], c);
  return 0;
}

std::uint16_t AltCharKeyWord(unsigned char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c >= 'a' && c <= 'z') return MakeKeyWord(kCharScan[c - 0x20], 0);
  // Alt with a digit has its own run of codes instead of the key's scan code: '1' is 0x78 and '9'
  // is 0x80, with '0' following at 0x81.
  if (c >= '1' && c <= '9') return MakeKeyWord(static_cast<std::uint8_t>(0x78 + (c - '1')), 0);
  if (c == '0') return MakeKeyWord(0x81, 0);
  if (c == '-') return MakeKeyWord(0x82, 0);
  if (c == '=') return MakeKeyWord(0x83, 0);
  return 0;
}

std::optional<std::uint16_t> KeyWordFromName(std::string_view name) {
  unsigned mods = 0;
  // At least one character must remain after a prefix, so "A--" is Alt with '-', while "C-" is
  // left whole and fails as an unknown name. Repeated prefixes merely set the same bit again.
  while (name.size() > 2 && name[1] == '-') {
    const char m = Lower(name[0]);
    if (m == 's') mods |= kModShift;
    else if (m == 'c') mods |= kModCtrl;
    else if (m == 'a') mods |= kModAlt;
    else break;
    name.remove_prefix(2);
  }
  for (const KeyName& k : kKeyNames)
    if (EqualNoCase(name, k.name)) return NamedKeyWord(k.key, mods);
  if (name.size() != 1) return std::nullopt;
  const auto c = static_cast<unsigned char>(name[0]);
  // A bare space is refused here and has to be written as "Space". The unsigned conversion above
  // makes bytes over 0x7F fail the upper bound.
  if (c < 0x21 || c > 0x7E) return std::nullopt;
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  std::uint16_t w = 0;
  // Modifiers rank as in NamedKeyWord: Alt, Ctrl, Shift. The Ctrl branch avoids CharKeyWord on
  // purpose: "C-h" must give 0x2308, but CharKeyWord(8) returns Backspace's 0x0E08.
  if (mods & kModAlt) {
    w = AltCharKeyWord(c);
  } else if (mods & kModCtrl) {
    // The letter's own key, even for H, I, J and M, whose codes other keys share.
    if (letter) w = MakeKeyWord(kCharScan[(c | 0x20) - 0x20], static_cast<std::uint8_t>(c & 0x1F));
  } else if (mods & kModShift) {
    // Clearing bit 0x20 makes the letter a capital. Shift with a digit or sign leaves w at 0 and
    // ends in nullopt, so '!' is written as itself and not as "S-1".
    if (letter) w = CharKeyWord(static_cast<unsigned char>(c & ~0x20));
  } else {
    w = CharKeyWord(c);
  }
  if (w == 0) return std::nullopt;
  return w;
}

}  // namespace pc
