/*
 * Converts between the recorder's bytes and the program's structures, frames and checks packets,
 * and judges the names the recorder reports. It does no input or output and keeps no state, so the
 * transfer code reads the bytes and passes them in. Numbers are stored low byte first. A packet is
 * a two-byte length, the data and a two-byte checksum; the length counts all of these, the
 * checksum covers the data alone.
 */
#include "programs/recorder/lib/transfer_codec.h"

#include <algorithm>
#include <cstring>

#include "util/byte_order.h"
#include "util/checksum.h"

// b must hold the whole kBytes of the layout. The text fields are copied at full width and get no
// terminator added.
CardConfType DecodeCardConf(const std::uint8_t* b) {
  using namespace card_conf_layout;
  CardConfType c;
  std::memcpy(c.Model, b + kModel, sizeof c.Model);
  std::memcpy(c.Revision, b + kRevision, sizeof c.Revision);
  std::memcpy(c.SerialNum, b + kSerialNum, sizeof c.SerialNum);
  c.Size = GetLeI32(b + kSize);
  c.CardSizeInBlock = GetLeI16(b + kCardSizeInBlock);
  return c;
}

// The mirror of DecodeCardConf; a change to the layout has to be made in both.
void EncodeCardConf(const CardConfType& c, std::uint8_t* b) {
  using namespace card_conf_layout;
  std::memcpy(b + kModel, c.Model, sizeof c.Model);
  std::memcpy(b + kRevision, c.Revision, sizeof c.Revision);
  std::memcpy(b + kSerialNum, c.SerialNum, sizeof c.SerialNum);
  PutLeI32(b + kSize, c.Size);
  PutLeI16(b + kCardSizeInBlock, c.CardSizeInBlock);
}

// The name may come without a terminator, so CheckRecorderName has to pass before it is used as a
// string. The year stays as sent; RecorderDir corrects it.
RecFileDescType DecodeRecFileDesc(const std::uint8_t* b) {
  using namespace rec_file_desc_layout;
  RecFileDescType d;
  std::memcpy(d.FileName, b + kFileName, sizeof d.FileName);
  d.FileSize = GetLeI32(b + kFileSize);
  d.FileIndex = GetLeI16(b + kFileIndex);
  d.Attrib = static_cast<std::int8_t>(b[kAttrib]);
  d.DateTime = DateTimeFromBytes(b + kDateTime);
  return d;
}

void EncodeRecFileDesc(const RecFileDescType& d, std::uint8_t* b) {
  using namespace rec_file_desc_layout;
  std::memcpy(b + kFileName, d.FileName, sizeof d.FileName);
  PutLeI32(b + kFileSize, d.FileSize);
  PutLeI16(b + kFileIndex, d.FileIndex);
  b[kAttrib] = static_cast<std::uint8_t>(d.Attrib);
  DateTimeToBytes(d.DateTime, b + kDateTime);
}

// With 32 bytes of room, a length of 36 gives 32 data bytes and 4 gives an empty packet, while 3
// and 100 are refused. The lower bound is tested first, because the subtraction would otherwise
// wrap to a huge count.
PacketPlan PlanPacket(std::uint16_t length, std::uint16_t room) {
  if (length < kPacketOverhead) return {0, false};
  const auto n = static_cast<std::uint16_t>(length - kPacketOverhead);
  if (n > room) return {room, false};
  return {n, true};
}

bool PacketSumMatches(std::span<const std::uint8_t> data, std::uint16_t checksum) {
  std::uint16_t sum = kCheckSumStart;
  // The checksum counts in 16-bit pieces of data; packets are far shorter than 32767.
  AccCheckSum(data.data(), static_cast<std::int16_t>(std::min<std::size_t>(data.size(), 32767)), &sum, 0);
  return sum == checksum;
}

// Three data bytes make a packet of 7: the length 7 in two bytes, the data, then the sum. The sum
// starts from the same value as in PacketSumMatches, so the two agree.
std::vector<std::uint8_t> FramePacket(std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> p(data.size() + kPacketOverhead);
  PutLe16(p.data(), static_cast<std::uint16_t>(data.size() + kPacketOverhead));
  std::copy(data.begin(), data.end(), p.begin() + 2);
  std::uint16_t sum = kCheckSumStart;
  AccCheckSum(data.data(), static_cast<std::int16_t>(std::min<std::size_t>(data.size(), 32767)), &sum, 0);
  PutLe16(p.data() + 2 + data.size(), sum);
  return p;
}

NameCheck CheckRecorderName(const char (&name)[13]) {
  // The search stops after the 13 bytes of the field. A terminator found here also makes the
  // strcmp calls below stay inside it.
  const char* end = static_cast<const char*>(std::memchr(name, '\0', sizeof name));
  if (end == nullptr) return NameCheck::kNoTerminator;
  const std::size_t n = static_cast<std::size_t>(end - name);
  if (n == 0) return NameCheck::kEmpty;
  for (std::size_t i = 0; i < n; ++i) {
    // As unsigned values, bytes from 128 up are not taken for control characters and pass.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == 127) return NameCheck::kControl;
    if (c == '/' || c == '\\' || c == ':') return NameCheck::kSeparator;
  }
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return NameCheck::kDotName;
  return NameCheck::kOk;
}

const char* NameCheckText(NameCheck check) {
  switch (check) {
    case NameCheck::kOk:
      return "";
    case NameCheck::kNoTerminator:
      return "name without terminator";
    case NameCheck::kEmpty:
      return "empty name";
    case NameCheck::kSeparator:
      return "name with a path separator";
    case NameCheck::kDotName:
      return "name of a directory";
    case NameCheck::kControl:
      return "name with control characters";
  }
  // Reached only by a value outside the enumeration.
  return "";
}

// The prefix takes 9 characters and a valid name at most 12, so the command has at most 21 before
// the limit is applied.
std::optional<std::string> DownloadCommand(const char (&name)[13]) {
  if (CheckRecorderName(name) != NameCheck::kOk) return std::nullopt;
  std::string command = std::string("download ") + name;
  if (command.size() > kMaxCommandChars) return std::nullopt;
  return command;
}

// Meant for names that failed the check, so it stops at the terminator or after 13 bytes,
// whichever comes first. A name of 'A', byte 7 and 'B' is shown as "A?B".
std::string PrintableName(const char (&name)[13]) {
  std::string s;
  for (char c : name) {
    if (c == '\0') break;
    const auto u = static_cast<unsigned char>(c);
    s += (u < 32 || u == 127) ? '?' : c;
  }
  return s;
}
