// The machine description: one text file, named by the environment variable
// PCSIM_MACHINE, that says what the simulated PC holds. Without one a built-in default
// applies, so every program runs on a machine with no hardware.
//
// Format: one entry a line, `keyword arg ... name=value ...`; '#' starts a comment;
// keywords and option names are case-insensitive. The keywords are documented in
// docs/architecture.md, where each device model adds its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct DescriptionEntry {
  std::string keyword;                        // lower case
  std::vector<std::string> args;              // positional words
  std::map<std::string, std::string> options; // name (lower case) -> value
  int line = 0;

  // An option's value, or `fallback` when it is not given.
  std::string Option(const std::string& name, const std::string& fallback = {}) const;
  // An option as a number; `fallback` when absent; nullopt when present but not a number.
  std::optional<double> NumberOption(const std::string& name, double fallback) const;
};

class MachineDescription {
 public:
  // Parses the text; on a malformed line sets `error` ("line N: ...") and returns what
  // was read before it.
  static MachineDescription Parse(std::string_view text, std::string* error);
  // Reads and parses a file; a file that cannot be read is an error.
  static std::optional<MachineDescription> Load(const std::string& path, std::string* error);
  // The built-in machine.
  static MachineDescription Default();
  static const char* DefaultText();

  std::vector<const DescriptionEntry*> All(std::string_view keyword) const;
  const DescriptionEntry* First(std::string_view keyword) const;
  // Adds or replaces entries (tests and environment overrides).
  void Add(DescriptionEntry entry) { entries_.push_back(std::move(entry)); }
  void RemoveAll(std::string_view keyword);
  const std::vector<DescriptionEntry>& entries() const { return entries_; }

 private:
  std::vector<DescriptionEntry> entries_;
};

}  // namespace pc
