#include "platform/terminal_keys.h"

#include <cstddef>

#include "platform/key_codes.h"

namespace pc {

namespace {

constexpr char kEsc = '\x1b';
// A control sequence longer than this is garbage: dropped.
constexpr std::size_t kMaxSequence = 32;

// The result of decoding the start of the held bytes: `used` bytes make `key` (0: none).
// used == 0 means the sequence may go on and needs more bytes.
struct Step {
  std::size_t used = 0;
  std::uint16_t key = 0;
};

unsigned XtermModifiers(int m) {
  if (m < 2) return 0;
  const int bits = m - 1;
  unsigned mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// The key of a letter final: cursor keys, Home, End, F1-F4; false for others.
bool LetterFinalKey(char final, NamedKey& key) {
  switch (final) {
    case 'A': key = NamedKey::kUp; return true;
    case 'B': key = NamedKey::kDown; return true;
    case 'C': key = NamedKey::kRight; return true;
    case 'D': key = NamedKey::kLeft; return true;
    case 'H': key = NamedKey::kHome; return true;
    case 'F': key = NamedKey::kEnd; return true;
    case 'P': key = NamedKey::kF1; return true;
    case 'Q': key = NamedKey::kF2; return true;
    case 'R': key = NamedKey::kF3; return true;
    case 'S': key = NamedKey::kF4; return true;
    default: return false;
  }
}

// The key of "ESC [ n ~".
bool TildeKey(int n, NamedKey& key) {
  switch (n) {
    case 1: case 7: key = NamedKey::kHome; return true;
    case 2: key = NamedKey::kIns; return true;
    case 3: key = NamedKey::kDel; return true;
    case 4: case 8: key = NamedKey::kEnd; return true;
    case 5: key = NamedKey::kPgUp; return true;
    case 6: key = NamedKey::kPgDn; return true;
    case 11: key = NamedKey::kF1; return true;
    case 12: key = NamedKey::kF2; return true;
    case 13: key = NamedKey::kF3; return true;
    case 14: key = NamedKey::kF4; return true;
    case 15: key = NamedKey::kF5; return true;
    case 17: key = NamedKey::kF6; return true;
    case 18: key = NamedKey::kF7; return true;
    case 19: key = NamedKey::kF8; return true;
    case 20: key = NamedKey::kF9; return true;
    case 21: key = NamedKey::kF10; return true;
    case 23: key = NamedKey::kF11; return true;
    case 24: key = NamedKey::kF12; return true;
    default: return false;
  }
}

std::uint16_t RxvtCursor(char final, unsigned mods) {
  NamedKey key{};
  LetterFinalKey(static_cast<char>(final - 'a' + 'A'), key);
  return NamedKeyWord(key, mods);
}

// Parameters of a control sequence: up to two numbers separated by ';'.
struct Params {
  int first = 1, second = 1;
  int count = 0;
};

Params ParseParams(std::string_view p) {
  Params r;
  int values[2] = {0, 0};
  bool seen[2] = {false, false};
  int i = 0;
  for (char c : p) {
    if (c == ';') {
      if (++i > 1) break;
      continue;
    }
    if (c >= '0' && c <= '9' && values[i] < 10000) {
      values[i] = values[i] * 10 + (c - '0');
      seen[i] = true;
    }
  }
  if (seen[0]) r.first = values[0];
  if (seen[1]) r.second = values[1];
  r.count = i + 1;
  return r;
}

// "ESC [" at held[start - 2]: held[start] on is the rest of the control sequence.
Step DecodeCsi(std::string_view held, std::size_t start, unsigned mods, bool idle) {
  std::size_t i = start;
  if (i == held.size()) {  // a lone "ESC [": Esc, then '[' on its own
    if (!idle) return {};
    return {1, CharKeyWord(0x1B)};
  }
  if (held[i] == '[') {  // the Linux console's F1-F5
    if (i + 1 == held.size()) return {idle ? held.size() : 0, 0};
    const char f = held[i + 1];
    if (f >= 'A' && f <= 'E')
      return {i + 2, NamedKeyWord(static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (f - 'A')), mods)};
    return {i + 2, 0};
  }
  while (i < held.size()) {
    const auto c = static_cast<unsigned char>(held[i]);
    if (c >= 0x40 && c <= 0x7E) break;      // final byte
    if (c == '$') break;                    // rxvt's Shift form ends with '$'
    if (c < 0x20 || c > 0x7E) return {i, 0};  // not a sequence after all: drop what came
    if (i - start >= kMaxSequence) return {i + 1, 0};
    ++i;
  }
  if (i == held.size()) return {idle ? held.size() : 0, 0};
  const char final = held[i];
  const Params p = ParseParams(held.substr(start, i - start));
  const std::size_t used = i + 1;
  NamedKey key{};
  switch (final) {
    case '~': case '$': case '^': case '@': {
      if (!TildeKey(p.first, key)) return {used, 0};
      unsigned m = mods | XtermModifiers(p.count > 1 ? p.second : 1);
      if (final == '$') m |= kModShift;
      if (final == '^') m |= kModCtrl;
      if (final == '@') m |= kModCtrl | kModShift;
      return {used, NamedKeyWord(key, m)};
    }
    case 'Z':
      return {used, NamedKeyWord(NamedKey::kTab, mods | kModShift)};
    case 'a': case 'b': case 'c': case 'd':
      return {used, RxvtCursor(final, mods | kModShift)};
    default:
      if (!LetterFinalKey(final, key)) return {used, 0};
      return {used, NamedKeyWord(key, mods | XtermModifiers(p.count > 1 ? p.second : 1))};
  }
}

// "ESC O" at held[start - 2].
Step DecodeSs3(std::string_view held, std::size_t start, unsigned mods, bool idle) {
  std::size_t i = start;
  if (i == held.size()) {  // a lone "ESC O" is Alt+O
    if (!idle) return {};
    if (mods & kModAlt) return {1, CharKeyWord(0x1B)};
    return {i, AltCharKeyWord('o')};
  }
  while (i < held.size() && ((held[i] >= '0' && held[i] <= '9') || held[i] == ';')) {
    if (i - start >= kMaxSequence) return {i + 1, 0};
    ++i;
  }
  if (i == held.size()) return {idle ? held.size() : 0, 0};
  const char final = held[i];
  const Params p = ParseParams(held.substr(start, i - start));
  // "ESC O 5 P" carries the modifier alone, "ESC O 1;5 P" as the second number.
  const int m = p.count > 1 ? p.second : (i > start ? p.first : 1);
  NamedKey key{};
  if (final >= 'a' && final <= 'd') return {i + 1, RxvtCursor(final, mods | kModCtrl)};
  if (!LetterFinalKey(final, key)) return {i + 1, 0};
  return {i + 1, NamedKeyWord(key, mods | XtermModifiers(m))};
}

Step DecodeEscape(std::string_view held, bool idle) {
  if (held.size() == 1) return {idle ? 1u : 0u, idle ? CharKeyWord(0x1B) : std::uint16_t{0}};
  const char c = held[1];
  if (c == '[') return DecodeCsi(held, 2, 0, idle);
  if (c == 'O') return DecodeSs3(held, 2, 0, idle);
  if (c == kEsc) {
    if (held.size() == 2) return {idle ? 1u : 0u, idle ? CharKeyWord(0x1B) : std::uint16_t{0}};
    if (held[2] == '[') return DecodeCsi(held, 3, kModAlt, idle);
    if (held[2] == 'O') return DecodeSs3(held, 3, kModAlt, idle);
    return {1, CharKeyWord(0x1B)};
  }
  const auto b = static_cast<unsigned char>(c);
  std::uint16_t alt = AltCharKeyWord(b);
  if (b == 0x7F || b == 0x08) alt = NamedKeyWord(NamedKey::kBackspace, kModAlt);
  if (b == 0x0D) alt = NamedKeyWord(NamedKey::kEnter, kModAlt);
  if (alt != 0) return {2, alt};
  return {1, CharKeyWord(0x1B)};  // Esc, then the byte on its own
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

Step DecodeOne(std::string_view held, bool idle) {
  const auto b = static_cast<unsigned char>(held[0]);
  if (b == 0x1B) return DecodeEscape(held, idle);
  if (b == 0x7F || b == 0x08) return {1, NamedKeyWord(NamedKey::kBackspace, 0)};
  if (b == 0x00) return {1, MakeKeyWord(0x03, 0)};  // Ctrl+2 / Ctrl+Space
  if (b < 0x80) return {1, CharKeyWord(b)};
  // A UTF-8 character beyond ASCII: the PC keyboard cannot type it; take it whole.
  if (b >= 0xF8 || (b & 0xC0) == 0x80) return {1, 0};
  const std::size_t n = Utf8Length(b);
  std::size_t have = 1;
  while (have < n && have < held.size() && (static_cast<unsigned char>(held[have]) & 0xC0) == 0x80)
    ++have;
  if (have < n && have == held.size() && !idle) return {};
  return {have, 0};
}

}  // namespace

void TerminalKeyDecoder::Decode(bool idle, std::vector<std::uint16_t>& keys) {
  while (!held_.empty()) {
    const Step s = DecodeOne(held_, idle);
    if (s.used == 0) return;
    if (s.key != 0) keys.push_back(s.key);
    held_.erase(0, s.used);
  }
}

void TerminalKeyDecoder::Feed(std::string_view bytes, std::vector<std::uint16_t>& keys) {
  held_.append(bytes);
  Decode(false, keys);
}

void TerminalKeyDecoder::Idle(std::vector<std::uint16_t>& keys) { Decode(true, keys); }

}  // namespace pc
