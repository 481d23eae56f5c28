// The recorder transfer's bytes, as pure functions over buffers: the packet frame (a
// 16-bit length that counts itself, the data and the checksum; then the data; then the
// 16-bit ComputeCheckSum of the data, all little-endian), the card configuration and the
// directory entry field by field, and the checks that a recorder file name must pass
// before it names a file on the PC or goes into a command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/datetime.h"

// The recorder card's configuration, the first packet of every listing.
struct CardConfType {
  char Model[42] = {};
  char Revision[10] = {};
  char SerialNum[22] = {};
  std::int32_t Size = 0;             // capacity in bytes
  std::int16_t CardSizeInBlock = 0;  // carried, not used
};

// One recorder file: a directory entry, and the descriptor that opens a download.
struct RecFileDescType {
  char FileName[13] = {};  // NUL-terminated when the instrument keeps to its rules
  std::int32_t FileSize = 0;
  std::int16_t FileIndex = 0;  // carried, not used
  std::int8_t Attrib = 0;      // carried, not used
  DateTimeType DateTime;       // on the wire the year counts from 1980
};

namespace card_conf_layout {
constexpr std::size_t kModel = 0;
constexpr std::size_t kRevision = 42;
constexpr std::size_t kSerialNum = 52;
constexpr std::size_t kSize = 74;
constexpr std::size_t kCardSizeInBlock = 78;
constexpr std::size_t kBytes = 80;
static_assert(kRevision == kModel + sizeof(CardConfType::Model));
static_assert(kSerialNum == kRevision + sizeof(CardConfType::Revision));
static_assert(kSize == kSerialNum + sizeof(CardConfType::SerialNum));
static_assert(kCardSizeInBlock + 2 == kBytes);
}  // namespace card_conf_layout

namespace rec_file_desc_layout {
constexpr std::size_t kFileName = 0;
constexpr std::size_t kFileSize = 13;
constexpr std::size_t kFileIndex = 17;
constexpr std::size_t kAttrib = 19;
constexpr std::size_t kDateTime = 20;
constexpr std::size_t kBytes = 28;
static_assert(kFileSize == kFileName + sizeof(RecFileDescType::FileName));
static_assert(kDateTime + date_time_layout::kDateTimeSize == kBytes);
}  // namespace rec_file_desc_layout

constexpr std::size_t kMaxDataPacketBytes = 1024;
constexpr std::size_t kPacketOverhead = 4;  // the length field and the checksum

// Decoders take exactly the record's bytes; encoders write them.
CardConfType DecodeCardConf(const std::uint8_t* bytes);
void EncodeCardConf(const CardConfType& c, std::uint8_t* bytes);
RecFileDescType DecodeRecFileDesc(const std::uint8_t* bytes);
void EncodeRecFileDesc(const RecFileDescType& d, std::uint8_t* bytes);

// What a packet's length field `length` means for a buffer with room for `room` data
// bytes: the data bytes to read, and whether the packet can be good at all. A length
// below 4, or data longer than the room, makes a bad packet whatever its checksum.
struct PacketPlan {
  std::uint16_t data_bytes = 0;
  bool possible = false;
};
PacketPlan PlanPacket(std::uint16_t length, std::uint16_t room);

// True when `checksum` is ComputeCheckSum of the data.
bool PacketSumMatches(std::span<const std::uint8_t> data, std::uint16_t checksum);

// The packet around `data` (at most 65531 bytes).
std::vector<std::uint8_t> FramePacket(std::span<const std::uint8_t> data);

// Whether a recorder file name may become a PC file inside the destination and a
// download command: terminated within its 13 bytes, not empty, no '/', '\', ':', not
// "." or "..", no control characters (below 32, and 127).
enum class NameCheck { kOk, kNoTerminator, kEmpty, kSeparator, kDotName, kControl };
NameCheck CheckRecorderName(const char (&name)[13]);
// Why a name was refused, for the message shown.
const char* NameCheckText(NameCheck check);

// The longest command the dialogue sends.
constexpr std::size_t kMaxCommandChars = 39;

// "download " and the entry's own name; nullopt when the name does not pass
// CheckRecorderName or the command would be longer than kMaxCommandChars.
std::optional<std::string> DownloadCommand(const char (&name)[13]);

// The name as it can be shown: at most 13 characters, up to its terminator, control
// characters as '?'.
std::string PrintableName(const char (&name)[13]);
