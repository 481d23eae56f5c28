/*
 * Turns script text into an ordered list of steps in one left-to-right pass. The main loop looks
 * at one character to choose between blanks, comments, bracket tokens and quoted text; a helper
 * tries the inside of a bracket token as one of three word forms before looking it up as a key
 * name. The first fault ends the parse and drops the steps gathered so far, so a caller gets the
 * whole script or nothing.
 */
#include "platform/key_script.h"

#include <cstdlib>

#include "platform/key_codes.h"

namespace pc {

namespace {

constexpr long kMaxWait = 100'000'000;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The word must be given in lower case: only the characters of s are folded, by setting bit 0x20,
// so "WAIT 5" matches "wait". A blank must follow it, so a bare "wait" does not match and is
// looked up as a key name.
bool StartsWithWord(std::string_view s, std::string_view word) {
  if (s.size() <= word.size() || !IsBlank(s[word.size()])) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((s[i] | 0x20) != word[i]) return false;
  return true;
}

// A whole decimal or 0x-hexadecimal number in [0, max]; -1 otherwise.
long ParseNumber(std::string_view s, long max) {
  // strtol needs a terminating zero, which a string_view does not promise.
  const std::string text(s);
  if (text.empty() || text[0] == '-' || text[0] == '+') return -1;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 0);
  // The end check refuses trailing characters, as in "50ms". A number too large for long comes
  // back as LONG_MAX, which is above both limits used here and so is refused too.
  if (end != text.c_str() + text.size() || v < 0 || v > max) return -1;
  return v;
}

// The step of one "<...>" token (its inside).
std::optional<KeyScriptStep> ParseBracket(std::string_view inside) {
  const std::string_view body = Trim(inside);
  KeyScriptStep step;
  if (StartsWithWord(body, "wait")) {
    step.kind = KeyScriptStep::Kind::kWait;
    step.polls = ParseNumber(Trim(body.substr(4)), kMaxWait);
    if (step.polls < 0) return std::nullopt;
    return step;
  }
  if (StartsWithWord(body, "shot")) {
    step.kind = KeyScriptStep::Kind::kShot;
    step.shot = std::string(Trim(body.substr(4)));
    return step;
  }
  if (StartsWithWord(body, "key")) {
    const long w = ParseNumber(Trim(body.substr(3)), 0xFFFF);
    // Covers both the -1 of a failed parse and a plain 0, which PeekKey returns for "no key".
    if (w <= 0) return std::nullopt;
    step.key = static_cast<std::uint16_t>(w);
    return step;
  }
  const auto key = KeyWordFromName(body);
  if (!key) return std::nullopt;
  step.key = *key;
  return step;
}

}  // namespace

std::optional<std::vector<KeyScriptStep>> ParseKeyScript(std::string_view text, std::string* error) {
  std::vector<KeyScriptStep> steps;
  int line = 1;
  auto fail = [&](int at_line, std::string_view what) -> std::optional<std::vector<KeyScriptStep>> {
    if (error != nullptr) *error = "line " + std::to_string(at_line) + ": " + std::string(what);
    return std::nullopt;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (IsBlank(c)) {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '<') {
      const std::size_t close = text.find('>', i + 1);
      const std::size_t newline = text.find('\n', i + 1);
      // When no newline follows, newline is npos, the largest value, so a bracket that was found
      // passes the comparison.
      if (close == std::string_view::npos || close > newline)
        return fail(line, "unterminated " + std::string(text.substr(i, newline - i)));
      // "<>>" names the key '>' (and "<C->>" would give it a modifier).
      std::size_t end = close;
      if (end + 1 < text.size() && text[end + 1] == '>' && (end == i + 1 || text[end - 1] == '-'))
        ++end;
      const std::string_view inside = text.substr(i + 1, end - i - 1);
      auto step = ParseBracket(inside);
      if (!step || (step->kind == KeyScriptStep::Kind::kShot && step->shot.empty()))
        return fail(line, "unknown key <" + std::string(inside) + ">");
      steps.push_back(std::move(*step));
      i = end + 1;
    } else if (c == '"') {
      const int start_line = line;
      ++i;
      for (;;) {
        if (i >= text.size() || text[i] == '\n') return fail(start_line, "unterminated text");
        char ch = text[i++];
        if (ch == '"') break;
        if (ch == '\\') {
          if (i >= text.size() || (text[i] != '"' && text[i] != '\\'))
            return fail(start_line, "only \\\" and \\\\ may follow a backslash in text");
          ch = text[i++];
        }
        const std::uint16_t key = CharKeyWord(static_cast<unsigned char>(ch));
        // Control characters are refused even if CharKeyWord has a key for them.
        if (key == 0 || ch < 0x20) return fail(start_line, "text holds a character no key types");
        steps.push_back({KeyScriptStep::Kind::kKey, key, 0, {}});
      }
    } else {
      std::size_t end = i;
      while (end < text.size() && !IsBlank(text[end])) ++end;
      return fail(line, "expected <key>, \"text\" or # comment, found " +
                            std::string(text.substr(i, end - i)));
    }
  }
  return steps;
}

}  // namespace pc
