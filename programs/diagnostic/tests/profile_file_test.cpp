// The output file: the bytes of a pass, the name rules, and a full disk.
#include "programs/diagnostic/prbdiag/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/diagnostic/prbdiag/profile_levels.h"
#include "test_support/small_file_system.h"
#include "test_support/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::SmallFileSystem;
using testsupport::TempDir;

TEST(ProfilePass, LinesArePrecededByCrLfAndHaveNoEnd) {
  std::int16_t x[3] = {0, 3, 6};
  // Three samples a beam, beam after beam.
  std::int16_t p[9] = {1, 22, 333, 4444, 5, 66, -7, 8, 1000};
  // The samples lie beam after beam but are printed across: line i takes p[i], p[3 + i] and p[6 +
  // i], so the first line has 1, 4444 and -7.
  EXPECT_EQ(FormatProfilePass(x, p, 3),
            "\r\n  0    1 4444   -7"
            "\r\n  3   22    5    8"
            "\r\n  6  333   66 1000");
}

TEST(ProfilePass, AWholePassIs200LinesOfTimesUpTo597) {
  std::vector<std::int16_t> x(kProfileSamples), p(kProfileWords, 12);
  for (int i = 0; i < kProfileSamples; ++i) x[i] = static_cast<std::int16_t>(3 * i);
  const std::string pass = FormatProfilePass(x.data(), p.data(), kProfileSamples);
  // Each line is 2 bytes of "\r\n", 3 of time and three times 5 of level, 20 in all, so a pass has
  // 4000 bytes as long as no number outgrows its column.
  EXPECT_EQ(pass.size(), 200u * 20u);
  EXPECT_EQ(pass.substr(0, 20), "\r\n  0   12   12   12");
  EXPECT_EQ(pass.substr(pass.size() - 20), "\r\n597   12   12   12");
}

TEST(ProfileFile, CreatesTheDosNameAnewAndAppendsPasses) {
  TempDir dir;
  dir.Write("Amp2.DAT", "old contents");
  const std::string dos = dir / "AMP2.DAT";
  ProfileFile f;
  ASSERT_TRUE(f.Create(dos.c_str()));  // the existing entry of another case
  EXPECT_TRUE(f.AppendPass("\r\n  0    1    2    3"));
  EXPECT_TRUE(f.AppendPass("\r\n  0    4    5    6"));
  EXPECT_TRUE(f.Close());
  // The new contents are found under the old spelling: Create reused the existing entry and
  // dropped its contents, and the second pass was added behind the first.
  EXPECT_EQ(ReadFile(dir / "Amp2.DAT"), "\r\n  0    1    2    3\r\n  0    4    5    6");
  EXPECT_FALSE(std::filesystem::exists(dir / "AMP2.DAT"));
}

TEST(ProfileFile, NamesItCannotHoldOrCreateAreRefusedLeavingNothing) {
  TempDir dir;
  const std::filesystem::path previous = std::filesystem::current_path();
  // Working inside the scratch directory lets the names be given without a path, so their length
  // is exactly the 39 or 40 characters under test.
  std::filesystem::current_path(dir.path());
  ProfileFile f;
  const std::string name39(35, 'A');
  EXPECT_TRUE(f.Create((name39 + ".DAT").c_str()));  // 39 characters fit
  f.Close();
  const std::string name40 = std::string(36, 'B') + ".DAT";
  EXPECT_FALSE(f.Create(name40.c_str()));
  EXPECT_FALSE(f.is_open());
  EXPECT_FALSE(std::filesystem::exists(dir / name40));
  EXPECT_FALSE(f.Create("NODIR\\AMP.DAT"));
  // The one entry is the accepted 39-character file, so neither refused name left anything behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  std::filesystem::current_path(previous);
}

TEST(ProfileFile, AFullDiskFailsThePassAndKeepsTheWholeOnes) {
  TempDir dir;
  SmallFileSystem fs(dir / "disk", 64 * 1024);
  const std::string name = fs.path() + "/AMP.DAT";
  ProfileFile f;
  ASSERT_TRUE(f.Create(name.c_str()));
  const std::string pass(4000, 'x');
  // At most 16 passes of 4000 bytes fit into 65536. The limit of 1000 only stops the loop if the
  // disk never fills.
  int whole = 0;
  while (f.AppendPass(pass)) ASSERT_LT(++whole, 1000);
  EXPECT_GT(whole, 0);
  EXPECT_TRUE(f.Close());
  // A size that is an exact multiple of the pass shows that the bytes of the failed pass were
  // taken off again. Close still succeeds after that failure.
  EXPECT_EQ(std::filesystem::file_size(name), static_cast<std::uintmax_t>(whole) * pass.size());
}

}  // namespace
