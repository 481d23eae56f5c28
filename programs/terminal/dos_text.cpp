/*
 * Converts line ends to and from DOS text; the decoder carries a held carriage return from one
 * Feed to the next.
 */
#include "programs/terminal/dos_text.h"

void AppendDosText(std::string& out, const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == '\n') out += '\r';
    out += bytes[i];
  }
}

void DosTextDecoder::Feed(const std::uint8_t* bytes, std::size_t n, std::string& out) {
  for (std::size_t i = 0; i < n && !ended_; ++i) {
    const std::uint8_t b = bytes[i];
    if (pending_cr_) {
      pending_cr_ = false;
      if (b == '\n') {
        out += '\n';
        continue;
      }
      // The held carriage return stood alone, and b is still handled below: CR CR LF gives CR LF.
      out += '\r';
    }
    if (b == kDosEndOfFile) {
      ended_ = true;
    } else if (b == '\r') {
      pending_cr_ = true;
    } else {
      out += static_cast<char>(b);
    }
  }
}

void DosTextDecoder::Finish(std::string& out) {
  if (pending_cr_) out += '\r';
  pending_cr_ = false;
}
