/*
 * Builds the bytes of the transfer packets in two independent steps. The encoders lay a card, a
 * file entry or a block count out as plain data at fixed offsets, and framing then puts the length
 * before such data and the sum after it. The small put helpers fix the byte order for both steps;
 * nothing here keeps state between calls.
 */
#include "platform/instrument/instrument_packets.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pc::instrument {

namespace {

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// Copies at most size - 1 bytes and writes no terminator itself, so the field must already be
// zero: the 10-byte revision takes 9 characters and keeps its last byte as the NUL.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::size_t size, std::string_view text) {
  std::memcpy(b.data() + at, text.data(), std::min(text.size(), size - 1));  // NUL-padded
}

}  // namespace

std::uint16_t PacketSum(std::span<const std::uint8_t> data) {
  // The sum is cut to 16 bits on return, so it wraps modulo 65536. Empty data gives 0xA596 itself,
  // which makes the empty packet 04 00 96 A5.
  std::uint32_t sum = 0xA596;
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint16_t>(sum);
}

std::vector<std::uint8_t> FramePacket(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> p(data.size() + 4);
  Put16(p, 0, static_cast<std::uint32_t>(data.size() + 4));
  std::copy(data.begin(), data.end(), p.begin() + 2);
  Put16(p, data.size() + 2, PacketSum(data));
  return p;
}

std::vector<std::uint8_t> EncodeCardConfig(const RecorderCard& card) {
  using namespace card_config;
  std::vector<std::uint8_t> b(kCardConfigBytes, 0);
  PutText(b, kModel, kModelSize, card.model());
  PutText(b, kRevision, kRevisionSize, card.revision());
  PutText(b, kSerial, kSerialSize, card.serial());
  Put32(b, kSize, static_cast<std::uint32_t>(card.capacity()));
  // Capped before it is narrowed to 16 bits, so a large card reports 32767 blocks instead of a
  // wrapped count.
  Put16(b, kBlocks, static_cast<std::uint32_t>(std::min(card.capacity() / RecorderCard::kBlockBytes, 32767)));
  return b;
}

std::vector<std::uint8_t> EncodeFileEntry(const RecorderFile& f) {
  using namespace file_entry;
  std::vector<std::uint8_t> b(kFileEntryBytes, 0);
  std::copy(f.name.begin(), f.name.end(), b.begin() + kName);
  Put32(b, kSize, static_cast<std::uint32_t>(f.listed_size));
  Put16(b, kIndex, static_cast<std::uint16_t>(f.index));
  b[kAttrib] = static_cast<std::uint8_t>(f.attrib);
  Put16(b, kTime, f.wire_year);
  b[kTime + 2] = f.day;
  b[kTime + 3] = f.month;
  b[kTime + 4] = f.minute;
  b[kTime + 5] = f.hour;
  b[kTime + 6] = f.sec100;
  b[kTime + 7] = f.second;
  return b;
}

std::vector<std::uint8_t> EncodeUsedBlocks(std::uint16_t blocks) {
  std::vector<std::uint8_t> b(2);
  Put16(b, 0, blocks);
  return b;
}

}  // namespace pc::instrument
