// Destinations: the directories made, the names joined, what counts as a directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support/temp_dir.h"
#include "programs/recorder/lib/retrieval.h"

namespace {

// Tries the destination helpers on a real temporary directory and on plain strings. MakePath
// returns how many directories it had to make, so the existing top is not counted and a second
// call gives 0.
TEST(RetrievalPaths, MakePathCreatesEveryDirectoryOfThePath) {
  testsupport::TempDir dir;
  const std::string top = dir.path().string();
  EXPECT_EQ(MakePath((top + "\\ONE\\TWO\\THREE").c_str()), 3);
  EXPECT_TRUE(std::filesystem::is_directory(top + "/ONE/TWO/THREE"));
  EXPECT_EQ(MakePath((top + "\\ONE\\TWO\\THREE").c_str()), 0);  // all there already
  EXPECT_EQ(MakePath((top + "/A/B").c_str()), 2);
  EXPECT_EQ(MakePath(""), 0);
  EXPECT_TRUE(DestinationIsDirectory(top + "\\ONE\\TWO"));
  // An empty path passes as a directory, which fits JoinDestination below giving the bare file
  // name for it.
  EXPECT_TRUE(DestinationIsDirectory(""));
  testsupport::WriteFile(top + "/FILE", "x");
  EXPECT_FALSE(DestinationIsDirectory(top + "\\FILE"));
  EXPECT_FALSE(DestinationIsDirectory(top + "\\NONE"));
}

TEST(RetrievalPaths, TheFileIsJoinedToThePathWithOneBackslash) {
  struct Case {
    const char* path;
    const char* joined;
  } cases[] = {
      {"", "DEP1.JXR"},
      {"DATA", "DATA\\DEP1.JXR"},
      {"DATA\\", "DATA\\DEP1.JXR"},
      {"C:\\RUN\\", "C:\\RUN\\DEP1.JXR"},
      {"A/B/", "A/B/DEP1.JXR"},
  };
  // A separator is added only where the path lacks one, and a final slash counts: A/B/ stays as it
  // is.
  for (const Case& c : cases) EXPECT_EQ(JoinDestination(c.path, "DEP1.JXR"), c.joined) << c.path;
  EXPECT_STREQ(SysTypeExtension(0), ".JXR");
  EXPECT_STREQ(SysTypeExtension(1), ".QOR");
  EXPECT_STREQ(SysTypeExtension(2), ".VYN");
  EXPECT_STREQ(SysTypeExtension(3), "");
}

}  // namespace
