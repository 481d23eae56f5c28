// The instrument firmware's side of the transfer packets: a packet is its 16-bit length
// (data bytes + 4), the data, and the 16-bit sum of the data bytes started at 0xA596,
// all little-endian. The data of a listing: the card's configuration (80 bytes: model
// 42, revision 10, serial number 22, capacity in bytes 4, capacity in blocks 2), one
// 28-byte entry per file (name 13, size 4, index 2, attribute 1, time 8 with the year
// counted from 1980), an empty packet, then the used blocks (2 bytes). A download: the
// file's entry as its descriptor, data packets of up to 1024 bytes, an empty packet.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/instrument/recorder_card.h"

namespace pc::instrument {

constexpr std::size_t kCardConfigBytes = 80;
constexpr std::size_t kFileEntryBytes = 28;
constexpr std::size_t kMaxDataPacket = 1024;

namespace card_config {
constexpr std::size_t kModel = 0, kModelSize = 42;
constexpr std::size_t kRevision = 42, kRevisionSize = 10;
constexpr std::size_t kSerial = 52, kSerialSize = 22;
constexpr std::size_t kSize = 74;
constexpr std::size_t kBlocks = 78;
static_assert(kBlocks + 2 == kCardConfigBytes);
}  // namespace card_config

namespace file_entry {
constexpr std::size_t kName = 0, kNameSize = 13;
constexpr std::size_t kSize = 13;
constexpr std::size_t kIndex = 17;
constexpr std::size_t kAttrib = 19;
constexpr std::size_t kTime = 20;  // year (2), day, month, minute, hour, hundredths, second
static_assert(kTime + 8 == kFileEntryBytes);
}  // namespace file_entry

// The 16-bit packet sum of `data`.
std::uint16_t PacketSum(std::span<const std::uint8_t> data);
// The whole packet around `data`.
std::vector<std::uint8_t> FramePacket(std::span<const std::uint8_t> data);

std::vector<std::uint8_t> EncodeCardConfig(const RecorderCard& card);
std::vector<std::uint8_t> EncodeFileEntry(const RecorderFile& file);
std::vector<std::uint8_t> EncodeUsedBlocks(std::uint16_t blocks);

}  // namespace pc::instrument
