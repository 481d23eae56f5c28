// Key scripts: the keys a program is to be given, written as text, for unattended runs
// (PCSIM_KEYS names the file; see docs/architecture.md for the syntax).
//
//   <F1> <S-F10> <A-F10> <C-q> <A-x> <Enter> <Esc> "text" <wait 50> <shot screen1.png>
//
// A key name in angle brackets (platform/key_codes.h, KeyWordFromName), or <key 0x3B00>
// for any key word; text in double quotes, one key per character (\" and \\ inside);
// <wait N>: no key for the next N keyboard polls; <shot NAME>: a screenshot into the
// file NAME (pc::TakeScreenshot) when the script gets there. Blanks and line ends
// separate tokens; '#' starts a comment that runs to the end of the line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct KeyScriptStep {
  enum class Kind { kKey, kWait, kShot };
  Kind kind = Kind::kKey;
  std::uint16_t key = 0;   // kKey
  long polls = 0;          // kWait
  std::string shot;        // kShot: the file name

  bool operator==(const KeyScriptStep&) const = default;
};

// Parses a script. On a fault returns nullopt and sets `error` to one line naming the
// line number and the offending token.
std::optional<std::vector<KeyScriptStep>> ParseKeyScript(std::string_view text, std::string* error);

}  // namespace pc
