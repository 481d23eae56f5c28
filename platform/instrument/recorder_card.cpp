/*
 * Builds the recorder's file list from the settings and answers look-ups in it. File specs, given
 * or generated, become entries whose times and content seeds are mixed from the settings' seed;
 * the faults in dates, sizes and names are then laid over the finished list, in that order.
 * Contents are not stored: DeploymentContents makes them again on demand from an entry's seed and
 * size.
 */
#include "platform/instrument/recorder_card.h"

#include <algorithm>
#include <cstring>

#include "platform/acoustic/random.h"
#include "platform/clock.h"

namespace pc::instrument {

using acoustic::Mix64;

namespace {

// Zeroing the array first gives a name of up to 12 bytes its terminator. A longer one is cut at 13
// bytes and has none.
void SetName(RecorderFile& f, std::string_view name) {
  f.name.fill(0);
  std::memcpy(f.name.data(), name.data(), std::min(name.size(), f.name.size()));
}

// The hostile names of the bad-names fault, each a file of its own.
struct HostileName {
  const char* bytes;
  std::size_t size;
};
// The sizes are written by hand and must not exceed 13, since the names are copied without a
// limit.
constexpr HostileName kHostileNames[] = {
    {"..", 2},       {".", 1},        {"../UP", 5},   {"A/B", 3},      {"A\\B", 3},
    {"C:X", 3},      {"BEL\aNAME", 8}, {"", 0},       {"NOTERMINATOR!", 13},
};

}  // namespace

std::string RecorderFile::NameText() const {
  const auto end = std::find(name.begin(), name.end(), 0);
  return std::string(name.begin(), end);
}

std::vector<std::uint8_t> DeploymentContents(std::uint64_t seed, std::int32_t size) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int32_t>(size, 0)));
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // One mixed word serves eight bytes, taken lowest first by shifting, so the host's byte order
    // does not matter. Byte 10 comes from word 1, shifted right by 16.
    if (i % 8 == 0) word = Mix64(seed ^ (i / 8) * 0x2545F4914F6CDD1Dull);
    bytes[i] = static_cast<std::uint8_t>(word >> (8 * (i % 8)));
  }
  return bytes;
}

RecorderCard::RecorderCard(const InstrumentSettings& s) : serial_(s.serial), capacity_(s.capacity) {
  std::vector<FileSpec> specs = s.files;
  if (specs.empty()) {
    for (int i = 0; i < s.file_count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "DEP%04d", i + 1);
      std::int32_t size = s.file_size;
      // The remainder is 0 to 59000, so sizes run from 1000 to 60000.
      if (size < 0) size = 1000 + static_cast<std::int32_t>(Mix64(s.seed * 31 + static_cast<std::uint64_t>(i)) % 59001);
      specs.push_back({name, size});
    }
  }
  // Deployments a few days apart, each written at a time of day of its own.
  std::int64_t day = DaysFromCivil(s.first_year, s.first_month, s.first_day);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    // One random word per file: its lower 32 bits give the time of day, the upper ones the 1 to 5
    // days until the next file.
    const std::uint64_t r = Mix64(s.seed ^ (0x9E37ull * (i + 1)));
    RecorderFile f;
    SetName(f, specs[i].name);
    f.listed_size = f.content_size = specs[i].size;
    f.index = static_cast<std::int16_t>(i);
    int y = 0, m = 0, d = 0;
    CivilFromDays(day, y, m, d);
    f.wire_year = static_cast<std::uint16_t>(y - 1980);
    f.month = static_cast<std::uint8_t>(m);
    f.day = static_cast<std::uint8_t>(d);
    f.hour = static_cast<std::uint8_t>(r % 24);
    f.minute = static_cast<std::uint8_t>((r >> 8) % 60);
    f.second = static_cast<std::uint8_t>((r >> 16) % 60);
    f.sec100 = static_cast<std::uint8_t>((r >> 24) % 100);
    f.content_seed = Mix64(s.seed + 0x51ull * (i + 1));
    files_.push_back(f);
    day += 1 + static_cast<std::int64_t>((r >> 32) % 5);
  }
  if (s.wild_dates && files_.size() > 1) {
    RecorderFile& f = files_[1];
    f.wire_year = 64000;
    f.day = f.month = f.minute = f.hour = f.sec100 = f.second = 255;
  }
  if (s.wild_sizes) {
    static constexpr std::int32_t kWild[] = {0, -5, 0x7FFFFFFF};
    // Only the listed size changes. content_size stays as it was, so a download still carries the
    // file's real bytes.
    for (std::size_t i = 0; i < files_.size() && i < std::size(kWild); ++i) files_[i].listed_size = kWild[i];
  }
  if (s.bad_names) {
    for (const HostileName& h : kHostileNames) {
      // Takes over the date and time of the entry before it, wild ones included.
      RecorderFile f = files_.empty() ? RecorderFile{} : files_.back();
      f.name.fill(0);
      std::memcpy(f.name.data(), h.bytes, h.size);
      f.listed_size = f.content_size = 100;
      f.index = static_cast<std::int16_t>(files_.size());
      f.content_seed = Mix64(s.seed + 0x77ull * (files_.size() + 1));
      files_.push_back(f);
    }
  }
}

const RecorderFile* RecorderCard::Find(std::string_view name) const {
  for (const RecorderFile& f : files_)
    if (f.NameText() == name) return &f;
  return nullptr;
}

std::uint16_t RecorderCard::UsedBlocks() const {
  // Each file is rounded up by itself: 65536 bytes take one block, 65537 take two, an empty file
  // none. The 64-bit sum keeps the rounding from overflowing near the largest size.
  std::int64_t blocks = 0;
  for (const RecorderFile& f : files_)
    blocks += (std::max<std::int64_t>(f.content_size, 0) + kBlockBytes - 1) / kBlockBytes;
  return static_cast<std::uint16_t>(std::min<std::int64_t>(blocks, 65535));
}

}  // namespace pc::instrument
