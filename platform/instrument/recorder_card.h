// The instrument's recorder card: its identity, its capacity and the deployment files it
// holds, each as its directory entry gives it (a name of up to 13 bytes, a size, a
// time) and with contents that follow from the seed, so that a test can rebuild them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/instrument/instrument_settings.h"

namespace pc::instrument {

struct RecorderFile {
  std::array<std::uint8_t, 13> name{};  // as on the wire, NUL-terminated unless hostile
  std::int32_t listed_size = 0;         // what its entry and its descriptor say
  std::int32_t content_size = 0;        // what its download carries
  std::int16_t index = 0;
  std::int8_t attrib = 0x20;
  // Year counted from 1980, then day, month, minute, hour, hundredths, second.
  std::uint16_t wire_year = 0;
  std::uint8_t day = 1, month = 1, minute = 0, hour = 0, sec100 = 0, second = 0;
  std::uint64_t content_seed = 0;

  // The name up to its terminator (all 13 bytes when it has none).
  std::string NameText() const;
};

// The bytes of a deployment file of `size` bytes made from `seed`; the same for the same
// arguments on every machine.
std::vector<std::uint8_t> DeploymentContents(std::uint64_t seed, std::int32_t size);

class RecorderCard {
 public:
  static constexpr std::int32_t kBlockBytes = 65536;

  explicit RecorderCard(const InstrumentSettings& settings);

  const std::vector<RecorderFile>& files() const { return files_; }
  // The file a download names, compared byte for byte; nullptr when there is none.
  const RecorderFile* Find(std::string_view name) const;
  std::vector<std::uint8_t> Contents(const RecorderFile& file) const {
    return DeploymentContents(file.content_seed, file.content_size);
  }
  // The space used, in blocks of 64 KB (each file starts a block), at most 65535.
  std::uint16_t UsedBlocks() const;
  // Erases every file.
  void Format() { files_.clear(); }

  std::string_view model() const { return "Kelvane KR-2 Data Recorder"; }
  std::string_view revision() const { return "2.1"; }
  const std::string& serial() const { return serial_; }
  std::int32_t capacity() const { return capacity_; }

 private:
  std::vector<RecorderFile> files_;
  std::string serial_;
  std::int32_t capacity_;
};

}  // namespace pc::instrument
