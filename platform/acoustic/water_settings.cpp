/*
 * Turns the options of a card entry into water settings and derives the sound speed from the
 * salinity and temperature they hold. Parsing works on a copy of the caller's settings, so options
 * that are not given keep the caller's values. The first bad option ends the loop with its
 * message, and the copy is handed back only once the loop has passed them all.
 */
#include "platform/acoustic/water_settings.h"

#include <sstream>
#include <vector>

#include "platform/acoustic/sound_speed.h"
#include "platform/description_values.h"

namespace pc::acoustic {

namespace {

constexpr std::string_view kOptions[] = {"temp",  "sal",   "flow", "turbulence", "boundary",
                                         "noise", "signal", "sync", "xmtrec",     "volume"};

std::optional<std::vector<double>> Numbers(const std::string& s) {
  std::vector<double> out;
  for (const std::string& part : SplitValue(s, ',')) {
    auto v = FiniteNumber(part);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

}  // namespace

double WaterSettings::SoundSpeed() const { return UnescoSoundSpeed(salinity, temperature, 0); }

bool IsWaterOption(std::string_view name) {
  for (std::string_view o : kOptions)
    if (o == name) return true;
  return false;
}

std::string ParseWaterOptions(const DescriptionEntry& entry, WaterSettings& out) {
  WaterSettings w = out;
  const std::string where = "line " + std::to_string(entry.line) + ": card: ";
  // Both ends of the range are allowed, and `to` changes only on success; an empty string means no
  // error.
  auto in_range = [&](const std::string& name, double lo, double hi, double& to) -> std::string {
    auto v = FiniteNumber(entry.Option(name));
    if (!v || *v < lo || *v > hi) {
      std::ostringstream m;
      m << where << name << " must be a number from " << lo << " to " << hi << ", not " << entry.Option(name);
      return m.str();
    }
    to = *v;
    return "";
  };
  for (const auto& [name, value] : entry.options) {
    // Other names in the entry are skipped without an error.
    if (!IsWaterOption(name)) continue;
    std::string error;
    if (name == "temp") {
      error = in_range(name, -2, 50, w.temperature);
    } else if (name == "sal") {
      error = in_range(name, 0, 60, w.salinity);
    } else if (name == "turbulence") {
      error = in_range(name, 0, 2, w.turbulence);
    } else if (name == "signal") {
      error = in_range(name, 0, 200, w.signal);
    } else if (name == "sync") {
      error = in_range(name, 0, 10000, w.sync_rate);
    } else if (name == "xmtrec" || name == "volume") {
      // The optionals can't bind to a double&, so the number goes through v; after a refusal v is
      // still 0, but w is then dropped.
      double v = 0;
      error = in_range(name, 0.001, 2, v);
      (name == "xmtrec" ? w.xmtrec : w.volume) = v;
    } else if (name == "boundary") {
      if (value == "none") {
        // An emptied optional means open water, while leaving the option out keeps the boundary
        // already in w.
        w.boundary.reset();
      } else {
        double v = 0;
        error = in_range(name, 0.001, 5, v);
        w.boundary = v;
      }
    } else if (name == "flow") {
      auto v = Numbers(value);
      if (!v || v->size() != 3) {
        error = where + "flow takes U,V,W in m/s, not " + value;
      } else {
        for (int i = 0; i < 3; ++i) w.flow[i] = (*v)[static_cast<std::size_t>(i)];
      }
    } else if (name == "noise") {
      auto v = Numbers(value);
      if (!v || (v->size() != 1 && v->size() != 3)) {
        error = where + "noise takes one count or three, not " + value;
      } else {
        for (int i = 0; i < 3; ++i) {
          // A single count is spread over the three beams: noise=9 gives 9, 9, 9, while noise=1,2
          // was refused above.
          const double n = (*v)[v->size() == 1 ? 0 : static_cast<std::size_t>(i)];
          if (n < 0 || n > 200) error = where + "noise must be 0 to 200 counts, not " + value;
          w.noise[i] = n;
        }
      }
    }
    if (!error.empty()) return error;
  }
  out = w;
  return "";
}

}  // namespace pc::acoustic
