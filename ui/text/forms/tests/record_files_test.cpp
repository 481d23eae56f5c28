// Multi-record setup files: appends read back at their offsets, bad offsets and
// checksums, and an append that runs into a full disk.
#include "ui/text/forms/record_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "util/checksum.h"
#include "test_support/small_file_system.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary directory of its own; the tests build their files there by appending
// records.
class RecordFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  static std::vector<std::uint8_t> Bytes(const std::string& path) { return testsupport::ReadFileBytes(path); }
  // A record of `n` bytes whose contents follow from `seed`.
  static std::vector<std::uint8_t> Record(int n, int seed) {
    std::vector<std::uint8_t> r(static_cast<std::size_t>(n));
    // The cast keeps the low byte. Byte 0 is seed * 31, so records 0, 1 and 2 start with 0, 31 and
    // 62 and cannot be taken for one another.
    for (int i = 0; i < n; ++i) r[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    return r;
  }

  testsupport::TempDir dir_;
};

TEST_F(RecordFiles, AppendedRecordsAreReadBackAtMultiplesOfSizePlusTwo) {
  const std::string file = Path("SETUPS.DAT");
  const std::int16_t size = 10;
  for (int k = 0; k < 3; ++k) {
    const auto r = Record(size, k);
    ASSERT_EQ(SaveConfAppend(file.c_str(), r.data(), size), 0);
  }
  // Byte for byte: each record, then its checksum low byte first.
  const auto bytes = Bytes(file);
  // Three records of 10 + 2 bytes, with nothing before, between or after them.
  ASSERT_EQ(bytes.size(), 36u);
  for (int k = 0; k < 3; ++k) {
    const auto r = Record(size, k);
    const std::uint16_t sum = ComputeCheckSum(r.data(), size);
    const std::size_t at = static_cast<std::size_t>(k) * 12;
    EXPECT_TRUE(std::equal(r.begin(), r.end(), bytes.begin() + static_cast<long>(at))) << k;
    EXPECT_EQ(bytes[at + 10], sum & 0xFF);
    EXPECT_EQ(bytes[at + 11], sum >> 8);
  }
  for (int k = 0; k < 3; ++k) {
    std::vector<std::uint8_t> got(size);
    // The offsets are 0, 12 and 24; a load from another record's place would bring bytes of
    // another seed.
    EXPECT_EQ(LoadConfOffset(file.c_str(), got.data(), size, k * (size + 2)), 0) << k;
    EXPECT_EQ(got, Record(size, k)) << k;
  }
}

TEST_F(RecordFiles, LoadResults) {
  const std::string file = Path("SETUPS.DAT");
  const std::int16_t size = 10;
  for (int k = 0; k < 3; ++k) ASSERT_EQ(SaveConfAppend(file.c_str(), Record(size, k).data(), size), 0);
  {
    // One changed byte of the second record.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Record 1 starts at byte 12, so this is its fifth byte. Flipping one bit makes sure it
    // differs, while the stored checksum stays as it was.
    f.seekp(12 + 4);
    f.put(static_cast<char>(Record(size, 1)[4] ^ 0x10));
  }
  struct Case {
    const char* what;
    std::string name;
    std::int32_t offset;
    int result;
  };
  // The damage in record 1 does not keep record 2 from loading. Offset 1 takes bytes 1 to 10 as
  // the record and 11 and 12 as its checksum, which do not match. Offset 26 leaves exactly the 10
  // bytes of a record and none for a checksum. Offset 36 is the file's length: the seek works but
  // there is nothing to read.
  const Case cases[] = {
      {"first", file, 0, 0},
      {"changed byte", file, 12, 2},
      {"third", file, 24, 0},
      {"off a record's start", file, 1, 2},
      {"past the end", file, 36, 2},
      {"checksum cut off", file, 26, 2},
      {"negative offset", file, -12, 2},
      {"no file", Path("NONE.DAT"), 0, 1},
      {"a directory", dir_.path().string(), 0, 1},
  };
  for (const Case& k : cases) {
    std::array<std::uint8_t, 10> got{};
    EXPECT_EQ(LoadConfOffset(k.name.c_str(), got.data(), size, k.offset), k.result) << k.what;
  }
  std::array<std::uint8_t, 10> untouched;
  // A known pattern, so that a write to the record after a failed open would show.
  untouched.fill(0xEE);
  ASSERT_EQ(LoadConfOffset(Path("NONE.DAT").c_str(), untouched.data(), size, 0), 1);
  for (auto b : untouched) EXPECT_EQ(b, 0xEE);
}

TEST_F(RecordFiles, NamesAreDosNames) {
  const auto r = Record(4, 9);
  ASSERT_EQ(SaveConfAppend(Path("Mixed.Set").c_str(), r.data(), 4), 0);
  ASSERT_EQ(SaveConfAppend(Path("MIXED.SET").c_str(), r.data(), 4), 0);  // the same file
  // Two framed records of 4 + 2 bytes: the second spelling found the first one's file instead of
  // creating another.
  EXPECT_EQ(Bytes(Path("Mixed.Set")).size(), 12u);
  EXPECT_FALSE(fs::exists(Path("MIXED.SET")));
  std::array<std::uint8_t, 4> got{};
  // A third spelling; offset 6 is the start of the second record.
  EXPECT_EQ(LoadConfOffset(Path("mixed.set").c_str(), got.data(), 4, 6), 0);
  // The backslash separates a directory that does not exist. Opening with O_CREAT makes a file but
  // no directory, so the append gives 1.
  EXPECT_EQ(SaveConfAppend(Path("NODIR\\X.SET").c_str(), r.data(), 4), 1);
}

TEST_F(RecordFiles, AShortAppendIsCutBackAndLaterRecordsStayAligned) {
  // The filler takes 4096 of the 8192 bytes. Four records of 1002 bytes need 4008 and fit in the
  // rest; a fifth would bring the file to 5010.
  testsupport::SmallFileSystem disk(Path("disk"), 8192);
  const std::string filler = disk.path() + "/FILLER";
  {
    std::ofstream f(filler, std::ios::binary);
    f << std::string(4096, 'f');
  }
  const std::string file = disk.path() + "/SETUPS.DAT";
  const std::int16_t size = 1000;
  int appended = 0;
  while (SaveConfAppend(file.c_str(), Record(size, appended).data(), size) == 0) ASSERT_LT(++appended, 10);
  EXPECT_EQ(appended, 4);  // the fifth does not fit whole
  // A whole number of records: whatever part of the fifth reached the disk was cut off again.
  EXPECT_EQ(fs::file_size(file), 4u * 1002u);
  // Room again: the fifth lands where it belongs and every record reads back.
  fs::remove(filler);
  // This record starts at byte 4008, where the loop below looks for it, because the failed append
  // left nothing behind.
  ASSERT_EQ(SaveConfAppend(file.c_str(), Record(size, 4).data(), size), 0);
  for (int k = 0; k < 5; ++k) {
    std::vector<std::uint8_t> got(size);
    EXPECT_EQ(LoadConfOffset(file.c_str(), got.data(), size, k * (size + 2)), 0) << k;
    EXPECT_EQ(got, Record(size, k)) << k;
  }
}

}  // namespace
