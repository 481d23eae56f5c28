/*
 * Hands out a command file one decoded character at a time, refilling its buffer through the DOS
 * text decoder whenever it runs dry.
 */
#include "programs/terminal/command_file.h"

#include "util/regular_file.h"

CommandFile::~CommandFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool CommandFile::Open(const std::string& dos_name) {
  file_ = OpenDosFileForReading(dos_name.c_str());
  return file_ != nullptr;
}

void CommandFile::Fill() {
  decoded_.clear();
  next_ = 0;
  while (decoded_.empty() && !file_done_) {
    std::uint8_t chunk[4096];
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file_);
    decoder_.Feed(chunk, got, decoded_);
    // A short read means end of file or a read error; either way a carriage return still held back
    // is given out.
    if (got < sizeof chunk || decoder_.ended()) {
      file_done_ = true;
      decoder_.Finish(decoded_);
    }
  }
}

bool CommandFile::Next(char* c) {
  if (file_ == nullptr) return false;
  if (next_ >= decoded_.size()) Fill();
  if (next_ >= decoded_.size()) return false;
  *c = decoded_[next_++];
  return true;
}
