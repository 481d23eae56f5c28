#include <unistd.h>

#include <cstdio>

#include "platform/process.h"
#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

using ScreenTest = ToolkitTest;

TEST_F(ScreenTest, StartSetsTheScreenGlobals) {
  EXPECT_EQ(ScrMaxX, 639);
  EXPECT_EQ(ScrMaxY, 479);
  EXPECT_EQ(GraphDriver, pc::VGA);
  EXPECT_EQ(GraphMode, pc::VGAHI);
  EXPECT_EQ(MaxColors, 16);
  EXPECT_EQ(AspectRatio, 1.0);
  EXPECT_EQ(palette.size, 16);
  EXPECT_EQ(palette.colors[6], 20);
  pc::setviewport(10, 10, 20, 20, 0);
  FullPort();
  pc::viewporttype v{};
  pc::getviewsettings(&v);
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.right, 639);
  EXPECT_EQ(v.bottom, 479);
  EXPECT_EQ(v.clip, 1);
}

// A failed start ends the program with status 1 after its message, and closes what the
// program registered (here it reports on standard error) without waiting for a key.
TEST(InitializeGraphicsDeathTest, FailureRunsTheProgramsCleanupsAndExitsWithOne) {
  auto start_without_adapter = [] {
    dup2(2, 1);  // the console message, where the death test can see it
    setenv("PCSIM_VIDEO", "none", 1);
    pc::RegisterCleanup([] { std::fprintf(stderr, "board and port closed\n"); });
    Initialize_Graphics();
    std::fprintf(stderr, "returned\n");
  };
  EXPECT_EXIT(start_without_adapter(), ::testing::ExitedWithCode(1),
              "^ Graphics System Error: No graphics hardware detected\nboard and port closed\n$");
}

}  // namespace
}  // namespace toolkit_testing
