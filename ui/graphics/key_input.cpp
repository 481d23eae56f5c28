/*
 * Sorts BIOS key words into a few codes by their character byte, turning to the scan code when
 * that byte is 0, and strips blanks from strings in place.
 */
#include "ui/graphics/key_input.h"

#include <cstring>

#include "platform/keyboard.h"

namespace {

constexpr int kRemoveSpacesKeep = 255;

}  // namespace

std::int16_t KeyCode(std::uint16_t key_word) {
  const auto character = static_cast<unsigned char>(key_word & 0xFF);
  const auto scan = static_cast<unsigned char>(key_word >> 8);
  if (character == 0) return static_cast<std::int16_t>(kKeyExtended + scan);
  if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z'))
    return kKeyLetter;
  if (character >= '0' && character <= '9') return kKeyDigit;
  if (character >= 0x21 && character <= 0x7E) return kKeyPrintable;
  return static_cast<std::int16_t>(static_cast<signed char>(character));
}

std::int16_t GetKey(char* c) {
  const std::uint16_t key_word = pc::ReadKey();
  *c = static_cast<char>(key_word & 0xFF);
  return KeyCode(key_word);
}

std::int16_t RemoveSpaces(char* s) {
  int kept = 0;
  // Filtering in place works because kept never runs ahead of from, so no character is overwritten
  // before it is read.
  for (const char* from = s; *from != '\0' && kept < kRemoveSpacesKeep; ++from)
    if (*from != ' ') s[kept++] = *from;
  s[kept] = '\0';
  return static_cast<std::int16_t>(kept);
}

void RemoveTrailingSpaces(char* s) {
  for (std::size_t n = std::strlen(s); n > 0 && s[n - 1] == ' '; --n) s[n - 1] = '\0';
}
