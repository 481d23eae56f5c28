// A fresh temporary directory that is the current directory for one test.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ScratchDir {
 public:
  // mkdtemp replaces the X characters in place, so it needs a writable, terminated buffer. The old
  // directory is recorded before the change.
  ScratchDir() : previous_(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kelprobe.XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    EXPECT_NE(mkdtemp(buf.data()), nullptr);
    path_ = buf.data();
    std::filesystem::current_path(path_);
  }
  // Steps out before deleting, so that the process is not left in a removed directory. The error
  // code keeps a failed removal from throwing.
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `text` to `name` in the directory, byte for byte.
  void Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before a loader opens it.
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};
