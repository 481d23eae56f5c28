/*
 * Turns the serial settings into a fixed 30-byte record and back, and moves that record between
 * memory and disk. Loading decodes the bytes, then judges them, and falls back to the full
 * defaults rather than mixing good fields with bad ones. Saving encodes first and writes through a
 * SafeOutputFile that takes effect at Commit.
 */
#include "programs/terminal/comm_param.h"

#include <unistd.h>

#include <cstdio>

#include "drivers/serial/comm.h"
#include "platform/dos_path.h"
#include "util/byte_order.h"
#include "util/regular_file.h"
#include "util/safe_output_file.h"

namespace L = comm_param_layout;

CommParamType DefaultCommParam() {
  CommParamType p;
  p.serPort = 1;
  p.baudRate = 9600;
  p.parity = kParityNone;
  p.dataBits = 8;
  p.stopBits = 1;
  p.overWriteEnable = 1;
  p.xmtBuffSize = 1024;
  p.recBuffSize = 1024;
  return p;
}

// Each field is placed at its own offset because a copy of the struct would carry padding
// (baudRate sits at offset 2) and the host's byte order. A baudRate of 9600, 0x2580, becomes 80 25
// 00 00.
CommParamBytes EncodeCommParam(const CommParamType& p) {
  CommParamBytes b{};
  PutLeI16(&b[L::kSerPort], p.serPort);
  PutLeI32(&b[L::kBaudRate], p.baudRate);
  PutLeI16(&b[L::kParity], p.parity);
  PutLeI16(&b[L::kDataBits], p.dataBits);
  PutLeI16(&b[L::kStopBits], p.stopBits);
  PutLeI16(&b[L::kOverWriteEnable], p.overWriteEnable);
  PutLe16(&b[L::kXmtBuffSize], p.xmtBuffSize);
  PutLe16(&b[L::kRecBuffSize], p.recBuffSize);
  PutLe32(&b[L::kFpLog], p.fpLog);
  PutLe32(&b[L::kFileNameLog], p.fileNameLog);
  PutLeI16(&b[L::kLogActive], p.logActive);
  PutLeI16(&b[L::kLogFormat], p.logFormat);
  return b;
}

// Accepts any 30 bytes without judging them; ranges are left to CommParamUsable.
CommParamType DecodeCommParam(const CommParamBytes& b) {
  CommParamType p;
  p.serPort = GetLeI16(&b[L::kSerPort]);
  p.baudRate = GetLeI32(&b[L::kBaudRate]);
  p.parity = GetLeI16(&b[L::kParity]);
  p.dataBits = GetLeI16(&b[L::kDataBits]);
  p.stopBits = GetLeI16(&b[L::kStopBits]);
  p.overWriteEnable = GetLeI16(&b[L::kOverWriteEnable]);
  p.xmtBuffSize = GetLe16(&b[L::kXmtBuffSize]);
  p.recBuffSize = GetLe16(&b[L::kRecBuffSize]);
  p.fpLog = GetLe32(&b[L::kFpLog]);
  p.fileNameLog = GetLe32(&b[L::kFileNameLog]);
  p.logActive = GetLeI16(&b[L::kLogActive]);
  p.logFormat = GetLeI16(&b[L::kLogFormat]);
  return p;
}

bool CommParamUsable(const CommParamType& p) {
  if (p.serPort < 1 || p.serPort > 4) return false;
  if (p.parity < kParityNone || p.parity > kParitySpace) return false;
  if (p.xmtBuffSize < kCommMinRing || p.recBuffSize < kCommMinRing) return false;
  // Summed in 32 bits: rings of 40000 each give 80000, where a 16-bit sum would wrap to 14464.
  return std::uint32_t{p.xmtBuffSize} + p.recBuffSize <= kCommMaxRings;
}

CommParamType LoadCommParam(const char* dos_name) {
  std::FILE* f = OpenDosFileForReading(dos_name);
  if (f == nullptr) return DefaultCommParam();
  CommParamBytes b{};
  const std::size_t got = std::fread(b.data(), 1, b.size(), f);
  std::fclose(f);
  // An empty or short file gives the defaults; bytes after the thirtieth are ignored.
  if (got != b.size()) return DefaultCommParam();
  CommParamType p = DecodeCommParam(b);
  if (!CommParamUsable(p)) return DefaultCommParam();
  // A log open at the last exit is not open now, so its state must not carry over.
  p.fpLog = 0;
  p.fileNameLog = 0;
  p.logActive = 0;
  return p;
}

bool SaveCommParam(const CommParamType& p, const char* dos_name) {
  const CommParamBytes b = EncodeCommParam(p);
  SafeOutputFile out;
  if (!out.Create(pc::ResolveDosPath(dos_name))) return false;
  if (!out.Write(b.data(), b.size())) return false;
  return out.Commit();
}

char ParityLetter(int parity) {
  static constexpr char kLetters[] = "NOEHL";
  // The range is tested before indexing: 2 gives E, while 5 would pick the string's closing zero.
  return parity >= 0 && parity <= 4 ? kLetters[parity] : '?';
}
