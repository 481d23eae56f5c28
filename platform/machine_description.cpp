/*
 * Reads a line-based machine description into entries and answers queries on them by keyword. On
 * each line the first word is the keyword, later words with an equals sign are options, and the
 * rest are arguments in order. Keywords and option names are lowered both when stored and when
 * looked up, so their case does not matter; values and arguments keep theirs.
 */
#include "platform/machine_description.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace pc {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The machine a fresh checkout runs on: see docs/architecture.md for each entry.
constexpr const char* kDefaultText = R"(# built-in machine
clock real
card 0 probe=lab
das08 ch0=sine:0.1:2.5 ch1=const:1.25
)";

}  // namespace

std::string DescriptionEntry::Option(const std::string& name, const std::string& fallback) const {
  auto it = options.find(Lower(name));
  return it == options.end() ? fallback : it->second;
}

// An absent option gives the fallback, while a malformed one gives nullopt, so a caller can tell
// the two apart. The whole value must be a number: "2.5" is accepted, but "2.5x", "+2.5" and an
// empty value are not.
std::optional<double> DescriptionEntry::NumberOption(const std::string& name, double fallback) const {
  auto it = options.find(Lower(name));
  if (it == options.end()) return fallback;
  const std::string& v = it->second;
  double d = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return d;
}

MachineDescription MachineDescription::Parse(std::string_view text, std::string* error) {
  MachineDescription desc;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Cut before the words are split, so a value cannot contain '#'.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::string word;
    DescriptionEntry entry;
    entry.line = number;
    while (words >> word) {
      if (entry.keyword.empty()) {
        entry.keyword = Lower(word);
        continue;
      }
      if (auto eq = word.find('='); eq != std::string::npos) {
        if (eq == 0) {
          if (error) *error = "line " + std::to_string(number) + ": option without a name";
          // The entries of earlier lines are still in desc; a caller learns of the fault only
          // through error, which Parse leaves untouched on success.
          return desc;
        }
        // The first '=' divides the word, so "ch0=a=b" stores "a=b" under "ch0". A name repeated
        // on the line keeps its last value.
        entry.options[Lower(word.substr(0, eq))] = word.substr(eq + 1);
      } else {
        entry.args.push_back(word);
      }
    }
    if (!entry.keyword.empty()) desc.entries_.push_back(std::move(entry));
  }
  return desc;
}

std::optional<MachineDescription> MachineDescription::Load(const std::string& path,
                                                           std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read machine description " + path;
    return std::nullopt;
  }
  std::ostringstream text;
  text << f.rdbuf();
  std::string parse_error;
  MachineDescription d = Parse(text.str(), &parse_error);
  // Works because parse_error starts empty. The partial description is dropped here.
  if (!parse_error.empty()) {
    if (error) *error = path + ": " + parse_error;
    return std::nullopt;
  }
  return d;
}

const char* MachineDescription::DefaultText() { return kDefaultText; }

MachineDescription MachineDescription::Default() { return Parse(kDefaultText, nullptr); }

// Gives the matches in file order. The pointers refer to entries held by this description, so they
// must not be kept past its lifetime or across RemoveAll.
std::vector<const DescriptionEntry*> MachineDescription::All(std::string_view keyword) const {
  std::vector<const DescriptionEntry*> out;
  const std::string k = Lower(keyword);
  for (const auto& e : entries_)
    if (e.keyword == k) out.push_back(&e);
  return out;
}

const DescriptionEntry* MachineDescription::First(std::string_view keyword) const {
  const std::string k = Lower(keyword);
  for (const auto& e : entries_)
    if (e.keyword == k) return &e;
  return nullptr;
}

void MachineDescription::RemoveAll(std::string_view keyword) {
  const std::string k = Lower(keyword);
  std::erase_if(entries_, [&](const DescriptionEntry& e) { return e.keyword == k; });
}

}  // namespace pc
