/*
 * Talks to the recorder over SerPort and stores what it sends. RecorderDir and
 * RecorderDownLoadFile both flush the line, send a command, wait for the ready byte and then read
 * packets through RecorderGetPacket. That function answers bad packets itself but leaves good ones
 * to its caller, which must acknowledge them or the recorder does not go on. An empty packet ends
 * both the listing and the file data. RecorderDir leaves its results beyond the table in the
 * globals below.
 */
#include "programs/recorder/lib/transfer.h"

#include <algorithm>
#include <cstring>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/dos_path.h"
#include "platform/io.h"
#include "programs/recorder/lib/dialogue.h"
#include "util/byte_order.h"
#include "ui/graphics/key_input.h"

CardConfType GlobalCardConfig;
std::uint32_t RecSpaceUsed = 0;
std::int32_t RecEntriesNotKept = 0;

namespace {

constexpr int kReadyTries = 20;
constexpr int kPacketTries = 3;
constexpr unsigned kQuietMillis = 5;

// The bytes of the configuration packet as they came, kept between listings.
std::uint8_t g_card_config_bytes[card_conf_layout::kBytes] = {};

// Milliseconds that `n` characters take on SerPort at its rate and format.
unsigned LineMillis(unsigned n) {
  // With no usable port or rate the line time counts as 0, so callers fall back on their fixed
  // limits.
  if (SerPort < 1 || SerPort > 4) return 0;
  const CommPortType& port = CommPort[SerPort - 1];
  if (port.BaudRate <= 0) return 0;
  // One start bit, the data bits, a parity bit if used and the stop bits. The division rounds up:
  // 3 characters of 10 bits take 25 ms at 1200 baud, and 4 rather than 3.125 at 9600.
  const unsigned bits = 1u + static_cast<unsigned>(port.DataBits) + (port.Parity != 0 ? 1u : 0u) +
                        static_cast<unsigned>(port.StopBits);
  const std::uint64_t ms = (std::uint64_t{n} * bits * 1000 + static_cast<std::uint64_t>(port.BaudRate) - 1) /
                           static_cast<std::uint64_t>(port.BaudRate);
  return static_cast<unsigned>(ms);
}

// 1024 bytes of 10 bits at 1200 baud take 8534 ms, so the limit is 13534. The cap keeps the sum
// within 16 bits.
std::uint16_t ReadLimit(unsigned data_bytes) {
  return static_cast<std::uint16_t>(std::min<unsigned>(kRecReadLimit + LineMillis(data_bytes), 65535));
}

// A download's failure ending: "ERROR", a key, the file closed with what it holds.
int DownloadFailed(std::FILE* fp) {
  // fp is null when no file is open, or when fclose has already been called on it.
  pc::cprintf("ERROR\n");
  char c = 0;
  GetKey(&c);
  if (fp != nullptr) std::fclose(fp);
  return -1;
}

}  // namespace

// 999 of 1000 bytes gives 99, and 3000 of 2000 gives 150. The cap of 999 keeps the number within
// the three digits the display has room for.
int DownloadPercentage(std::int64_t count, std::int32_t size) {
  if (size <= 0) return 0;
  const double p = static_cast<double>(count) * 100.0 / size;
  if (!(p > 0)) return 0;
  if (p >= 999) return 999;
  return static_cast<int>(p);
}

void RecSendAck() {
  const std::uint8_t a = kRecAck;
  SendComm(SerPort, &a, 1);
}

void FlushQuietLine() {
  const unsigned quiet = std::max(kQuietMillis, LineMillis(3));
  const unsigned longest = kRecReadLimit + LineMillis(kMaxDataPacketBytes + kPacketOverhead);
  std::uint8_t sink[256];
  unsigned idle = 0;
  // Any byte received starts the quiet count again, while waited keeps growing, so a line that
  // never falls silent cannot hold the loop for good.
  for (unsigned waited = 0; idle < quiet && waited < longest; ++waited) {
    if (ReadComm(SerPort, sink, sizeof sink) > 0) {
      idle = 0;
    } else {
      ++idle;
    }
    pc::delay(1);
  }
  ResetCommPort(SerPort);
}

void RecSendAckBad() {
  // What is still coming of the rejected packet arrives and goes with the rest.
  FlushQuietLine();
  const std::uint8_t b = kRecAckBad;
  SendComm(SerPort, &b, 1);
}

// A byte other than 'c' uses up one try and is dropped. On a silent line the 20 tries of 5000
// polls take about 100 seconds.
int RecWaitHostReady() {
  for (int attempt = 0; attempt < kReadyTries; ++attempt) {
    std::uint8_t b = 0;
    if (ReadCommNbytes(SerPort, &b, 1, kRecReadLimit) == 0 && b == kRecReady) {
      RecSendAck();
      return 0;
    }
  }
  return -1;
}

int GetDataPacket(std::uint8_t* buf, std::uint16_t maxlength) {
  std::uint8_t field[2];
  if (ReadCommNbytes(SerPort, field, 2, kRecReadLimit) != 0) return -1;
  // The low byte comes first: 0x24 0x00 is a length of 36, which leaves 32 data bytes.
  const PacketPlan plan = PlanPacket(static_cast<std::uint16_t>(field[0] | field[1] << 8), maxlength);
  if (!plan.possible) return -1;
  const std::uint16_t n = plan.data_bytes;
  // The data lands in buf before its checksum is known, so after a -1 buf may hold bytes of a bad
  // packet. A length of 0 skips this read and is a valid packet.
  if (n > 0 && ReadCommNbytes(SerPort, buf, n, ReadLimit(n)) != 0) return -1;
  if (ReadCommNbytes(SerPort, field, 2, kRecReadLimit) != 0) return -1;
  const auto checksum = static_cast<std::uint16_t>(field[0] | field[1] << 8);
  return PacketSumMatches({buf, n}, checksum) ? n : -1;
}

int RecorderGetPacket(std::uint8_t* buf, std::uint16_t maxlength) {
  for (int attempt = 0; attempt < kPacketTries; ++attempt) {
    const int n = GetDataPacket(buf, maxlength);
    if (n >= 0) return n;
    // The third failure is answered too, before -1 is returned.
    RecSendAckBad();
  }
  return -1;
}

int RecorderDir(RecFileDescType* flist, int max_items) {
  RecEntriesNotKept = 0;
  FlushQuietLine();
  if (SendSerialCmd(SerPort, "bdir", 0, 0) != 0) return -1;
  if (RecWaitHostReady() != 0) return -1;

  const int config = RecorderGetPacket(g_card_config_bytes, card_conf_layout::kBytes);
  GlobalCardConfig = DecodeCardConf(g_card_config_bytes);
  if (config != static_cast<int>(card_conf_layout::kBytes)) return 0;
  RecSendAck();

  std::uint8_t entry[rec_file_desc_layout::kBytes];
  int stored = 0;
  for (;;) {
    // Cleared for each packet, so a short or failed one cannot show bytes of the entry before it.
    std::memset(entry, 0, sizeof entry);
    const int n = RecorderGetPacket(entry, rec_file_desc_layout::kBytes);
    if (n == 0) {  // the end packet, then the block count
      RecSendAck();
      std::uint8_t blocks[2];
      // A count of 10 blocks gives 655360 bytes; the largest count, 65535, still fits 32 bits.
      RecSpaceUsed = RecorderGetPacket(blocks, 2) == 2 ? std::uint32_t{GetLe16(blocks)} * 65536u : 0;
      RecSendAck();
      return stored;
    }
    // A stored entry keeps the bytes of a rejected packet too.
    if (stored < max_items) flist[stored] = DecodeRecFileDesc(entry);
    // A wrong length, or -1, ends the listing. The bad entry may lie at flist[stored], but the
    // returned count leaves it out.
    if (n != static_cast<int>(rec_file_desc_layout::kBytes)) {
      RecSendAckBad();
      return stored;
    }
    RecSendAck();
    if (stored < max_items) {
      // Years arrive counted from 1980, so 25 becomes 2005. The correction is made once, and only
      // for an accepted entry.
      flist[stored].DateTime.year = static_cast<std::int16_t>(flist[stored].DateTime.year + 1980);
      ++stored;
    } else {
      ++RecEntriesNotKept;
    }
  }
}

int RecorderDownLoadLoop(std::FILE* fp, std::int32_t size, std::int64_t* received) {
  std::uint8_t buf[kMaxDataPacketBytes];
  std::int64_t count = 0;
  // No percentage equals -1, so the first packet prints its value even when that is 0.
  int shown = -1;
  *received = 0;
  for (;;) {
    const int n = RecorderGetPacket(buf, kMaxDataPacketBytes);
    if (n < 0) {
      RecSendAckBad();
      return -1;
    }
    // The answer goes out before the data is written, so the recorder may send the next packet
    // meanwhile.
    RecSendAck();
    if (n == 0) {
      // Five backspaces cover the five characters of "(    )" after the bracket. The text says
      // 100% whatever the count; the caller compares the sizes.
      pc::cprintf("%c%c%c%c%c100%%)", 8, 8, 8, 8, 8);
      return 0;
    }
    if (std::fwrite(buf, 1, static_cast<std::size_t>(n), fp) != static_cast<std::size_t>(n)) return -2;
    count += n;
    *received = count;
    const int percent = DownloadPercentage(count, size);
    if (percent != shown) {
      shown = percent;
      pc::textcolor(pc::WHITE);
      pc::cprintf("%c%c%c%c%c%3d%%)", 8, 8, 8, 8, 8, percent);
    }
  }
}

int RecorderDownLoadFile(const char* filename, const RecFileDescType& entry) {
  // The file is opened before any command goes out, so a bad path does not start a transfer.
  std::FILE* fp = std::fopen(pc::ResolveDosPath(filename).c_str(), "wb");
  if (fp == nullptr) {
    pc::cprintf("Could not open file %s.\n\r", filename);
    return DownloadFailed(nullptr);
  }
  pc::delay(500);
  FlushQuietLine();
  const std::optional<std::string> command = DownloadCommand(entry.FileName);
  if (!command || SendSerialCmd(SerPort, command->c_str(), 0, 0) != 0) {
    pc::cprintf("Could not send command.\n\r");
    return DownloadFailed(fp);
  }
  if (RecWaitHostReady() != 0) {
    pc::StdPrintf("Host not ready.\n\r");
    return DownloadFailed(fp);
  }
  std::uint8_t desc_bytes[rec_file_desc_layout::kBytes] = {};
  if (RecorderGetPacket(desc_bytes, rec_file_desc_layout::kBytes) != static_cast<int>(rec_file_desc_layout::kBytes)) {
    RecSendAckBad();
    pc::cprintf("Got bad file desciption packet.\n\r");
    return DownloadFailed(fp);
  }
  const RecFileDescType desc = DecodeRecFileDesc(desc_bytes);
  RecSendAck();
  std::int64_t received = 0;
  // The size in the description packet only drives the percentage; the listing's size decides
  // below whether the download is complete.
  const int loop = RecorderDownLoadLoop(fp, desc.FileSize, &received);
  if (loop == -1) {
    pc::cprintf("Down load interrupted.\n\r");
    return DownloadFailed(fp);
  }
  // Flushing brings out a write error still hidden in the buffer, before the size is judged.
  if (loop == -2 || std::fflush(fp) != 0) {
    pc::cprintf("Could not write file %s.\n\r", filename);
    return DownloadFailed(fp);
  }
  if (received != entry.FileSize) {
    // Without sequence numbers a repeated or lost packet shows only in the size.
    pc::cprintf("\n\rReceived %lld bytes, the directory gives %ld.\n\r", static_cast<long long>(received),
                static_cast<long>(entry.FileSize));
    return DownloadFailed(fp);
  }
  if (std::fclose(fp) != 0) {
    // After a failed fclose the stream may not be used again, so null is passed on below.
    pc::cprintf("Could not write file %s.\n\r", filename);
    return DownloadFailed(nullptr);
  }
  return 0;
}
