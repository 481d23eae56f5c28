/*
 * Checks the DOS file layer against real directories: how a DOS path becomes a host path, what
 * counts as existing, how directories are made and entered, and how disk space is reported. The
 * path tests share a fixture whose scratch directory is the working directory, so they create
 * entries under short relative names and then ask for them in another case. The disk tests split
 * in two: a table feeds block counts to the conversion, and a second test asks about the real
 * disk, where only relations between the fields can be checked.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/dos_files.h"
#include "platform/dos_path.h"
#include "test_support/temp_dir.h"

namespace pc {
namespace {

// A fresh directory that the test works in, left again at the end.
class DosFiles : public ::testing::Test {
 protected:
  static void Touch(const std::string& path) { testsupport::WriteFile(path, "x"); }

  testsupport::ScratchDir dir_;
};

TEST_F(DosFiles, ResolvesEachComponentToTheEntryOfAnyCase) {
  ASSERT_EQ(mkdir("Data", 0777), 0);
  ASSERT_EQ(mkdir("Data/sub", 0777), 0);
  Touch("Data/Probe.cfg");
  Touch("JexUser.set");
  const struct {
    const char* dos;
    const char* host;
  } cases[] = {
      {"JEXUSER.SET", "JexUser.set"},
      {"jexuser.set", "JexUser.set"},
      {"DATA\\PROBE.CFG", "Data/Probe.cfg"},
      {"data/probe.cfg", "Data/Probe.cfg"},
      {"C:DATA\\SUB", "Data/sub"},
      {"c:data\\\\sub\\", "Data/sub"},
      {"DATA\\NEW.JEX", "Data/NEW.JEX"},           // a new file keeps the name as given
      {"NEWDIR\\PROBE.CFG", "NEWDIR/PROBE.CFG"},   // nothing to match below a missing one
      {".\\DATA\\..\\JEXUSER.SET", "./Data/../JexUser.set"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDosPath(c.dos), c.host) << c.dos;
}

// Relies on the host having /tmp: the small letters come from matching that entry, since a missing
// name would keep its capitals.
TEST_F(DosFiles, DriveRootIsTheHostRoot) {
  EXPECT_EQ(ResolveDosPath("C:\\TMP"), "/tmp");
  EXPECT_EQ(ResolveDosPath("\\TMP"), "/tmp");
}

// Needs a host file system that tells case apart, as three names differing only in case must exist
// side by side.
TEST_F(DosFiles, AmbiguousMatchIsDecidedTheSameWayEveryTime) {
  Touch("data");
  Touch("Data");
  Touch("DATA");
  EXPECT_EQ(ResolveDosPath("data"), "data");  // spelt exactly so
  EXPECT_EQ(ResolveDosPath("Data"), "Data");
  EXPECT_EQ(ResolveDosPath("DaTa"), "DATA");  // the first in byte order
  // With DATA gone, Data is next in byte order, because D (0x44) sorts before d (0x64).
  unlink("DATA");
  EXPECT_EQ(ResolveDosPath("DAtA"), "Data");
}

TEST_F(DosFiles, ExistenceIsAnyDirectoryEntryWhetherOrNotItOpens) {
  Touch("Plain.txt");
  Touch("Locked.txt");
  // Mode 0 stops an ordinary user from opening the file, and the link below leads nowhere. Both
  // still have directory entries, so a check that opened the file or followed the link would
  // answer wrongly.
  ASSERT_EQ(chmod("Locked.txt", 0), 0);
  ASSERT_EQ(mkdir("Dir", 0777), 0);
  ASSERT_EQ(symlink("nowhere", "Dangling"), 0);
  EXPECT_TRUE(DosPathExists("PLAIN.TXT"));
  EXPECT_TRUE(DosPathExists("LOCKED.TXT"));
  EXPECT_TRUE(DosPathExists("DIR"));
  EXPECT_TRUE(DosPathExists("DANGLING"));
  EXPECT_FALSE(DosPathExists("ABSENT.TXT"));
  EXPECT_FALSE(DosPathExists("DIR\\ABSENT.TXT"));
}

TEST_F(DosFiles, MakesAndChangesDirectories) {
  ASSERT_TRUE(DosMakeDirectory("DOWNLOAD"));
  EXPECT_FALSE(DosMakeDirectory("download"));  // exists already, whatever its case
  const std::string before = DosCurrentDirectory();
  ASSERT_TRUE(DosChangeDirectory("download"));
  EXPECT_EQ(DosCurrentDirectory(), before + "/DOWNLOAD");
  EXPECT_FALSE(DosChangeDirectory("NOWHERE"));
  // The host path that was reported earlier is accepted as it stands, so a program can save its
  // directory and return to it.
  ASSERT_TRUE(DosChangeDirectory(before));
  EXPECT_EQ(DosCurrentDirectory(), before);
}

// Clusters grow until their count fits 16 bits: 100,000 blocks of 4096 bytes would be 100,000
// clusters of 4 KiB, too many, but make 50,000 of 8 KiB. At 64 sectors growth stops and the counts
// are capped at 65,535. Parts of a cluster are dropped: 100 free blocks are 12.5 clusters of 32
// KiB and give 12.
TEST(DiskFree, FieldsDescribeTheDiskAndTheirProductFitsASignedLong) {
  const struct {
    std::uint64_t block, blocks, free;
    DosDiskFree want;
  } cases[] = {
      {4096, 1000, 500, {4000, 8000, 512, 1}},                 // 4 MB: 512-byte clusters
      {4096, 25'000, 25'000, {50'000, 50'000, 512, 4}},     // 100 MB: 2 KiB clusters
      {4096, 100'000, 10'000, {5'000, 50'000, 512, 16}},      // 400 MB: 8 KiB clusters
      {4096, 524'287, 524'287, {65'535, 65'535, 512, 64}},     // just below 2 GiB
      {4096, 1ull << 30, 1ull << 29, {65'535, 65'535, 512, 64}},  // 4 TiB
      {4096, 1ull << 30, 100, {12, 65'535, 512, 64}},
      {1ull << 20, ~0ull / 2, ~0ull / 2, {65'535, 65'535, 512, 64}},  // absurdly large
      {4096, 0, 0, {0, 0, 512, 1}},
      {4096, 100, 200, {800, 800, 512, 1}},                    // more free than there is
  };
  for (const auto& c : cases) {
    const DosDiskFree f = DiskFreeFromBlocks(c.block, c.blocks, c.free);
    EXPECT_EQ(f.clusters_free, c.want.clusters_free) << c.blocks;
    EXPECT_EQ(f.clusters_total, c.want.clusters_total) << c.blocks;
    EXPECT_EQ(f.bytes_per_sector, c.want.bytes_per_sector) << c.blocks;
    EXPECT_EQ(f.sectors_per_cluster, c.want.sectors_per_cluster) << c.blocks;
    // Widened to 64 bits before multiplying, so that too large a product shows instead of
    // wrapping. The largest answer, 65,535 * 512 * 64, is 2,147,450,880, just under 2,147,483,647.
    const std::uint64_t product =
        std::uint64_t{f.clusters_free} * f.bytes_per_sector * f.sectors_per_cluster;
    EXPECT_LE(product, 0x7FFFFFFFu);
  }
}

TEST(DiskFree, CurrentDriveAndLettersAnswerOthersDoNot) {
  DosDiskFree f;
  ASSERT_TRUE(DosGetDiskFree(0, f));
  EXPECT_EQ(f.bytes_per_sector, 512);
  EXPECT_GT(f.clusters_total, 0);
  EXPECT_LE(f.clusters_free, f.clusters_total);
  EXPECT_TRUE(DosGetDiskFree(kCurrentDriveNumber, f));
  // Recognisable values, to show that a refused drive leaves the caller's struct alone. Drive 1 is
  // A and 26 is Z, so 27 and -1 name no drive.
  DosDiskFree untouched{1, 2, 3, 4};
  EXPECT_FALSE(DosGetDiskFree(27, untouched));
  EXPECT_FALSE(DosGetDiskFree(-1, untouched));
  EXPECT_EQ(untouched.sectors_per_cluster, 4);
}

}  // namespace
}  // namespace pc
