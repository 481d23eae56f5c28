// Temporary directories and whole-file reads and writes for tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// Whole files, byte for byte; a file that cannot be read reads empty.
void WriteFile(const std::filesystem::path& path, const std::string& text);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
std::string ReadFile(const std::filesystem::path& path);
Bytes ReadFileBytes(const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, removed with everything in
// it when the object goes (write permission is given back first, so a test may take it
// away). A directory that cannot be made fails the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of the entry `name` in the directory.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

  void Write(const std::string& name, const std::string& text) const { WriteFile(path_ / name, text); }
  void Write(const std::string& name, const Bytes& bytes) const { WriteFile(path_ / name, bytes); }
  std::string Read(const std::string& name) const { return ReadFile(path_ / name); }
  Bytes ReadBytes(const std::string& name) const { return ReadFileBytes(path_ / name); }
  // The names of the directory's entries, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

// A TempDir that is the current directory for the object's lifetime; the directory
// that was current before is current again afterwards.
class ScratchDir : public TempDir {
 public:
  ScratchDir();
  ~ScratchDir();

 private:
  std::filesystem::path previous_;
};

}  // namespace testsupport
