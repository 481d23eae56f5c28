/*
 * Parses option text into an InstrumentSettings that starts out with its defaults, so an option
 * left out keeps its default. ParseInstrumentSettings walks the options and checks each value
 * before storing it; a fault option is split at commas, and each item goes to ParseFault, which
 * sets a flag or appends a PacketFault. The first bad value ends the walk: its reason comes back
 * as text, gets a prefix saying where it stood, and the half-filled settings are dropped.
 */
#include "platform/instrument/instrument_settings.h"

#include <algorithm>
#include <iterator>

#include "platform/description_values.h"

namespace pc::instrument {

namespace {

// Takes 0 and 1 themselves. The range test is written as a negation so that a NaN, which compares
// false with everything, would fail it too.
std::optional<double> Fraction(std::string_view s) {
  auto v = FiniteNumber(s);
  if (!v || !(*v >= 0 && *v <= 1)) return std::nullopt;
  return v;
}

// Both bounds are inclusive. Text that is no whole number fails in the same way as a number out of
// range, so callers give one message for both.
std::optional<long long> InRange(std::string_view s, long long lo, long long hi) {
  auto v = WholeInteger(s);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return v;
}

// At most 12 characters leaves room for a terminator in the 13-byte name of a RecorderFile. Commas
// and colons are refused because the files option splits its list on them.
bool ValidFileName(const std::string& name) {
  if (name.empty() || name.size() > 12) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != ',' && c != ':';
  });
}

// One fault item; "" when it was read, else why not.
std::string ParseFault(const std::string& item, InstrumentSettings& s) {
  const std::vector<std::string> w = SplitValue(item, ':');
  const std::string kind = w.empty() ? std::string() : w[0];
  // Handles a fault that is simply on or off. A value behind it, as in asleep:1, is refused rather
  // than ignored.
  auto flag = [&](bool& f) -> std::string {
    if (w.size() != 1) return "fault " + kind + " takes no value";
    f = true;
    return "";
  };
  if (kind == "no-prompt") return flag(s.no_prompt);
  if (kind == "asleep") return flag(s.never_wakes);
  if (kind == "refuse-baud") return flag(s.refuse_baud);
  if (kind == "bad-names") return flag(s.bad_names);
  if (kind == "wild-dates") return flag(s.wild_dates);
  if (kind == "wild-sizes") return flag(s.wild_sizes);
  if (kind == "slow-echo") {
    auto ms = w.size() == 2 ? InRange(w[1], 0, 600000) : std::nullopt;
    if (!ms) return "slow-echo:MS needs 0 to 600000 ms";
    s.slow_echo = *ms * kMilli;
    return "";
  }

  using K = PacketFault::Kind;
  static const std::pair<const char*, K> kKinds[] = {
      {"corrupt", K::kCorrupt}, {"drop", K::kDrop},     {"duplicate", K::kDuplicate},
      {"delay", K::kDelay},     {"length", K::kLength}, {"lost-ack", K::kLostAck}};
  auto it = std::find_if(std::begin(kKinds), std::end(kKinds),
                         [&](const auto& k) { return kind == k.first; });
  if (it == std::end(kKinds)) return "unknown fault \"" + item + "\"";
  // The index `at` points to the next unread word. For delay:3:250:2 it starts at 1, packet 3
  // moves it to 2, the delay of 250 ms to 3 and the count of 2 to 4, which equals the number of
  // words, so the item is accepted.
  PacketFault f;
  f.kind = it->second;
  // The words after the kind: P or *:R, then the kind's own value, then N.
  std::size_t at = 1;
  if (w.size() > at && w[at] == "*") {
    if (f.kind == K::kLength || f.kind == K::kLostAck) return kind + " names one packet";
    auto r = w.size() > at + 1 ? Fraction(w[at + 1]) : std::nullopt;
    if (!r) return kind + ":*:R needs a rate R from 0 to 1";
    f.rate = *r;
    at += 2;
  } else {
    // Numbers start at 1 because packet 0 marks a fault that strikes at random by its rate.
    auto p = w.size() > at ? InRange(w[at], 1, 1'000'000) : std::nullopt;
    if (!p) return kind + " needs a packet number from 1 or *:R";
    f.packet = static_cast<int>(*p);
    at += 1;
  }
  if (f.kind == K::kDelay) {
    auto ms = w.size() > at ? InRange(w[at], 0, 600000) : std::nullopt;
    if (!ms) return "delay needs the ms a byte is held back";
    f.delay = *ms * kMilli;
    ++at;
  } else if (f.kind == K::kLength) {
    auto l = w.size() > at ? InRange(w[at], 0, 65535) : std::nullopt;
    if (!l) return "length needs a length field 0 to 65535";
    f.length = static_cast<int>(*l);
    ++at;
  }
  // Only a fault with a packet number has a count. In corrupt:*:0.1:2 the packet stays 0, so the
  // last word is left unread and the size test below refuses the item.
  if (f.packet > 0 && w.size() > at) {
    auto n = InRange(w[at], 1, 1'000'000);
    if (!n) return kind + ": the count of spoiled sends must be a number from 1";
    f.sends = static_cast<int>(*n);
    ++at;
  }
  if (w.size() != at) return "too many values in fault \"" + item + "\"";
  // Reached only when every word was understood, so a refused item leaves no PacketFault behind.
  s.packet_faults.push_back(f);
  return "";
}

}  // namespace

// Each rate divides 115200 without remainder (38400 gives 3, for example). The instrument's
// CharacterTime relies on this when it works out the divisor, so a rate added here must do the
// same.
bool IsInstrumentBaud(long baud) {
  static constexpr long kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  return std::find(std::begin(kRates), std::end(kRates), baud) != std::end(kRates);
}

std::optional<InstrumentSettings> ParseInstrumentSettings(const DescriptionEntry& entry,
                                                          std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<InstrumentSettings> {
    if (error) {
      *error = (entry.line > 0 ? "line " + std::to_string(entry.line) + ": " : std::string()) +
               (entry.keyword.empty() ? std::string() : entry.keyword + ": ") + "instrument: " + why;
    }
    return std::nullopt;
  };
  InstrumentSettings s;
  for (const auto& [name, value] : entry.options) {
    if (name == "peer") continue;
    if (name == "baud") {
      auto v = WholeInteger(value);
      if (!v || !IsInstrumentBaud(static_cast<long>(*v))) return fail("baud must be 1200 to 115200, not " + value);
      s.baud = static_cast<long>(*v);
    } else if (name == "system") {
      if (value.size() != 3) return fail("system must be three letters, not " + value);
      s.system = value;
    } else if (name == "version") {
      if (value.empty() || value.size() > 10) return fail("version must be 1 to 10 characters");
      s.version = value;
    } else if (name == "wake") {
      if (value == "break") {
        s.wake = WakeOn::kBreak;
      } else if (value == "byte") {
        s.wake = WakeOn::kFirstByte;
      } else {
        return fail("wake must be break or byte, not " + value);
      }
    } else if (name == "banner-delay") {
      auto v = InRange(value, 0, 600000);
      if (!v) return fail("banner-delay must be 0 to 600000 ms");
      s.banner_delay = *v * kMilli;
    } else if (name == "files") {
      // A whole number is a count, anything else a list. The list must be cleared for a count,
      // since RecorderCard looks at file_count only when the list is empty. Up to 4000, the
      // generated names keep to four digits and the index of a file fits its 16 bits.
      if (auto n = WholeInteger(value)) {
        if (*n < 0 || *n > 4000) return fail("files must be 0 to 4000");
        s.file_count = static_cast<int>(*n);
        s.files.clear();
      } else {
        s.files.clear();
        for (const std::string& f : SplitValue(value, ',')) {
          const std::vector<std::string> w = SplitValue(f, ':');
          auto size = w.size() == 2 ? InRange(w[1], 0, 0x7FFFFFFF) : std::nullopt;
          // `size` is set only when the item has exactly two parts, so testing it first ensures
          // that w[0] exists.
          if (!size || !ValidFileName(w[0]))
            return fail("files must be a count or NAME:SIZE,... (names of 1 to 12 characters), not " + f);
          s.files.push_back({w[0], static_cast<std::int32_t>(*size)});
        }
      }
    } else if (name == "size") {
      // 0 is a real size here; only the default of -1 makes the card draw sizes from the seed.
      // Files listed by name bring their own sizes and ignore this one.
      auto v = InRange(value, 0, 0x7FFFFFFF);
      if (!v) return fail("size must be 0 to 2147483647 bytes");
      s.file_size = static_cast<std::int32_t>(*v);
    } else if (name == "date") {
      const std::vector<std::string> w = SplitValue(value, '-');
      auto y = w.size() == 3 ? InRange(w[0], 1980, 2107) : std::nullopt;
      auto m = w.size() == 3 ? InRange(w[1], 1, 12) : std::nullopt;
      // Every month has a day 28, so no check of the day against the month is needed.
      auto d = w.size() == 3 ? InRange(w[2], 1, 28) : std::nullopt;
      if (!y || !m || !d) return fail("date must be YYYY-MM-DD (1980 to 2107, day 1 to 28)");
      s.first_year = static_cast<int>(*y);
      s.first_month = static_cast<int>(*m);
      s.first_day = static_cast<int>(*d);
    } else if (name == "seed") {
      auto v = WholeInteger(value);
      // A negative number must be refused before the cast, which would wrap it to a huge unsigned
      // one.
      if (!v || *v < 0) return fail("seed must be a number, not " + value);
      s.seed = static_cast<std::uint64_t>(*v);
    } else if (name == "capacity") {
      auto v = InRange(value, 0, 0x7FFFFFFF);
      if (!v) return fail("capacity must be 0 to 2147483647 bytes");
      s.capacity = static_cast<std::int32_t>(*v);
    } else if (name == "serial") {
      if (value.size() > 21) return fail("serial must be at most 21 characters");
      s.serial = value;
    } else if (name == "format-time") {
      auto v = InRange(value, 0, 3'600'000);
      if (!v) return fail("format-time must be 0 to 3600000 ms");
      s.format_time = *v * kMilli;
    } else if (name == "ack-timeout") {
      // The lower bound is 1, unlike that of the other times: with 0 the timer would fall due at
      // the very moment it is armed, before the PC could answer.
      auto v = InRange(value, 1, 3'600'000);
      if (!v) return fail("ack-timeout must be 1 to 3600000 ms");
      s.ack_timeout = *v * kMilli;
    } else if (name == "fault") {
      for (const std::string& item : SplitValue(value, ',')) {
        // Earlier items may already have changed `s` when a later one fails. That does not show,
        // because `fail` returns nullopt in place of `s`.
        if (std::string why = ParseFault(item, s); !why.empty()) return fail(why);
      }
    } else if (name == "fault-on") {
      if (value == "all") {
        // Each choice writes both flags, so the outcome does not depend on what they held before.
        s.faults_on_directory = s.faults_on_download = true;
      } else if (value == "dir") {
        s.faults_on_directory = true;
        s.faults_on_download = false;
      } else if (value == "download") {
        s.faults_on_directory = false;
        s.faults_on_download = true;
      } else {
        return fail("fault-on must be all, dir or download, not " + value);
      }
    } else {
      return fail("unknown option " + name);
    }
  }
  return s;
}

}  // namespace pc::instrument
