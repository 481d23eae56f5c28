// The output file replaces an earlier one only on success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "util/safe_output_file.h"
#include "programs/export/tests/temp_dir.h"

namespace {

using fixture::ReadFile;
using fixture::TempDir;
using fixture::WriteFile;

// Counts the entries directly in the directory, so a working file left beside the output shows up
// as one too many.
std::size_t EntriesIn(const TempDir& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++n;
  return n;
}

TEST(SafeOutputFile, CommitReplacesTheEarlierFileAndKeepsItsPermissions) {
  TempDir dir;
  WriteFile(dir / "A.VEL", std::string("old"));
  ::chmod((dir / "A.VEL").c_str(), 0640);
  SafeOutputFile out;
  ASSERT_TRUE(out.Create(dir / "A.VEL"));
  EXPECT_EQ(ReadFile(dir / "A.VEL"), "old");  // untouched until the run succeeds
  std::string big(3 << 20, 'x');              // more than the buffer holds
  // A short write comes first so that the 3145728 bytes after it must follow it in order, whatever
  // is still buffered.
  ASSERT_TRUE(out.Write("ab", 2));
  ASSERT_TRUE(out.Write(big.data(), big.size()));
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(ReadFile(dir / "A.VEL"), "ab" + big);
  struct stat st {};
  ::stat((dir / "A.VEL").c_str(), &st);
  // The new content must carry the 0640 set on the earlier file, not the mode a newly created file
  // would get.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SafeOutputFile, RefusedOrFailedRunsKeepTheEarlierFile) {
  TempDir dir;
  WriteFile(dir / "A.VEL", std::string("old"));
  {
    // The inner block runs the destructor before the content is checked.
    SafeOutputFile out;
    ASSERT_TRUE(out.Create(dir / "A.VEL"));
    out.AbandonEmpty();
  }
  EXPECT_EQ(ReadFile(dir / "A.VEL"), "old");
  {
    SafeOutputFile out;
    ASSERT_TRUE(out.Create(dir / "A.VEL"));
    out.Write("new", 3);
    // Bytes were already written here, unlike in the block above; the check after the last block
    // covers this run as well.
    out.Discard();
  }
  {
    SafeOutputFile out;  // destroyed without Commit
    ASSERT_TRUE(out.Create(dir / "A.VEL"));
    out.Write("new", 3);
  }
  EXPECT_EQ(ReadFile(dir / "A.VEL"), "old");
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SafeOutputFile, ARefusalWithoutAnEarlierFileLeavesItEmpty) {
  TempDir dir;
  SafeOutputFile out;
  ASSERT_TRUE(out.Create(dir / "B.SEN"));
  // With no earlier file to keep, the same call that preserved "old" above leaves an empty file
  // under the final name.
  out.AbandonEmpty();
  EXPECT_TRUE(std::filesystem::exists(dir / "B.SEN"));
  EXPECT_EQ(ReadFile(dir / "B.SEN"), "");
  EXPECT_EQ(EntriesIn(dir), 1u);
}

TEST(SafeOutputFile, CannotCreateInAMissingDirectoryOrOverADirectory) {
  TempDir dir;
  SafeOutputFile out;
  EXPECT_FALSE(out.Create(dir / "missing/A.VEL"));
  std::filesystem::create_directory(dir / "D.VEL");
  EXPECT_FALSE(out.Create(dir / "D.VEL"));
  // The one entry is the directory D.VEL itself, so neither failed Create left anything behind.
  EXPECT_EQ(EntriesIn(dir), 1u);
}

}  // namespace
