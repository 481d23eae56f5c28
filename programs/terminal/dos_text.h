// DOS text streams, as the C library of a DOS program gave them: a line feed written
// reaches the file as a carriage return and a line feed; reading, a carriage return
// followed by a line feed comes back as one line feed, and a Ctrl+Z (0x1A) ends the
// file. A lone carriage return passes either way. Pure codecs over buffers; the files
// themselves are opened by their users (log_file.h, command_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::uint8_t kDosEndOfFile = 0x1A;

// Appends `n` bytes to `out` as a text stream writes them.
void AppendDosText(std::string& out, const char* bytes, std::size_t n);

// Turns a file's bytes, given in pieces of any size, into what a text stream reads.
class DosTextDecoder {
 public:
  // Decodes `n` more bytes of the file, appending what reads to `out`. Once a Ctrl+Z
  // has come, nothing more is taken (ended() is true).
  void Feed(const std::uint8_t* bytes, std::size_t n, std::string& out);
  // The file has no more bytes: a carriage return held back to see whether a line feed
  // follows is given out.
  void Finish(std::string& out);
  bool ended() const { return ended_; }

 private:
  bool pending_cr_ = false;
  bool ended_ = false;
};
