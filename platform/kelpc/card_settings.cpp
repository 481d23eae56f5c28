/*
 * Turns one `card` entry into a CardSettings value. It starts from a working card for the slot and
 * lets each option overwrite its own fields, so whatever the entry leaves out keeps its default.
 * The first bad option ends the parse with nullopt and a message carrying the entry's line number.
 * Numbers are range-checked before they are narrowed or converted.
 */
#include "platform/kelpc/card_settings.h"

#include "platform/acoustic/water_settings.h"
#include "platform/description_values.h"

#include <string_view>
#include <vector>

namespace pc::kelpc {

namespace {

// "B:V" with B in 0..max_bit and V 0 or 1.
std::optional<StuckBit> ParseStuck(const std::vector<std::string>& words, int max_bit) {
  if (words.size() != 3) return std::nullopt;
  auto bit = WholeInteger(words[1]);
  auto level = WholeInteger(words[2]);
  if (!bit || !level || *bit < 0 || *bit > max_bit || (*level != 0 && *level != 1))
    return std::nullopt;
  // The item timing-bit:3:1 arrives as three words and gives bit 3, level 1; its mask is 8, and
  // Apply then sets that bit in every value.
  return StuckBit{static_cast<int>(*bit), static_cast<int>(*level)};
}

}  // namespace

CardSettings CardSettings::Working(int slot) {
  CardSettings s;
  s.slot = slot;
  // Adding the slot gives cards without a seed option different but repeatable contents.
  s.seed = 0x4B656C5063ull + static_cast<std::uint64_t>(slot);
  return s;
}

std::optional<CardSettings> ParseCardEntry(const DescriptionEntry& entry, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<CardSettings> {
    if (error) *error = "line " + std::to_string(entry.line) + ": card: " + why;
    return std::nullopt;
  };
  if (entry.args.size() != 1) return fail("give one slot number, 0 to 7");
  auto slot = WholeInteger(entry.args[0]);
  // The order of the tests matters: the value is read only once it is known to exist, and the cast
  // below relies on the range.
  if (!slot || *slot < 0 || *slot >= kSlots) return fail("slot must be 0 to 7, not " + entry.args[0]);
  CardSettings s = CardSettings::Working(static_cast<int>(*slot));

  for (const auto& [name, value] : entry.options) {
    if (name == "probe") {
      if (value == "lab") {
        s.probe = ProbeKind::kLaboratory;
      } else if (value == "ocean") {
        s.probe = ProbeKind::kOcean;
      } else {
        return fail("probe must be lab or ocean, not " + value);
      }
    } else if (name == "seed") {
      auto v = WholeInteger(value);
      // A negative seed is refused because the unsigned cast would turn it into a huge number.
      if (!v || *v < 0) return fail("seed must be a number, not " + value);
      s.seed = static_cast<std::uint64_t>(*v);
    } else if (name == "release") {
      auto v = WholeInteger(value);
      if (!v || *v < 0 || *v > 10'000'000) return fail("release must be 0 to 10000000 microseconds");
      // The option counts microseconds and the field holds Nanos, so release=3 equals the default.
      s.ram_release = *v * kMicro;
    } else if (name == "fault") {
      for (const std::string& item : SplitValue(value, ',')) {
        const std::vector<std::string> w = SplitValue(item, ':');
        const std::string kind = w.empty() ? std::string() : w[0];
        // The word count is part of the match, so absent:1 falls through to the unknown fault
        // error.
        if (kind == "absent" && w.size() == 1) {
          s.absent = true;
        } else if (kind == "status-busy" && w.size() == 1) {
          s.status_busy = true;
        } else if (kind == "dsp-silent" && w.size() == 1) {
          s.dsp_silent = true;
        } else if (kind == "address-line" && w.size() == 2) {
          auto line = WholeInteger(w[1]);
          if (!line || *line < 0 || *line > 15) return fail("address-line takes a line 0 to 15");
          s.address_line = static_cast<int>(*line);
        } else if (kind == "data-bit") {
          // The count is checked inside ParseStuck, so a malformed item gets this fault's own
          // message. A kind given twice in the list keeps the later bit.
          auto b = ParseStuck(w, 15);
          if (!b) return fail("data-bit takes BIT:LEVEL, bit 0 to 15, level 0 or 1");
          s.data_bit = *b;
        } else if (kind == "page-bit") {
          auto b = ParseStuck(w, 1);
          if (!b) return fail("page-bit takes BIT:LEVEL, bit 0 or 1, level 0 or 1");
          s.page_bit = *b;
        } else if (kind == "timing-bit") {
          auto b = ParseStuck(w, 7);
          if (!b) return fail("timing-bit takes BIT:LEVEL, bit 0 to 7, level 0 or 1");
          s.timing_bit = *b;
        } else {
          return fail("unknown fault " + item);
        }
      }
    } else if (acoustic::IsWaterOption(name)) {
      // Accepted here so that it is not reported as unknown; InstallKelPcCards has the same entry
      // read again by ParseWaterOptions, which checks the value.
      continue;  // the water in front of the probe (acoustic/water_settings.h)
    } else {
      return fail("unknown option " + name);
    }
  }
  return s;
}

}  // namespace pc::kelpc
