/*
 * Checks how graphics mode starts, fails and closes, and how screenshots and text work on its
 * screen; the speaker log and the window's key codes are tested here too. The GraphicsStart tests
 * set PCSIM_VIDEO themselves before initgraph, whereas GraphicsTest does so in its SetUp. The
 * environment and the driver registration outlive a single test within the process, so a start-up
 * test sets the variable again whenever it needs another adapter.
 */
#include <png.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/console.h"
#include "platform/graphics/sdl_window.h"
#include "platform/graphics/text_console.h"
#include "platform/graphics/tests/graphics_test_support.h"
#include "platform/machine.h"
#include "platform/io.h"
#include "platform/screenshot.h"
#include "platform/speaker.h"
#include "test_support/temp_dir.h"

namespace pc::testing {
namespace {

TEST(GraphicsStart, DetectionFindsTheVgaHighResolutionMode) {
  setenv("PCSIM_VIDEO", "headless", 1);
  int driver = 0, mode = 0;
  detectgraph(&driver, &mode);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  registerdriver(kEgaVgaDriver);
  driver = DETECT;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getmaxcolor(), 15);
  EXPECT_EQ(getgraphmode(), VGAHI);
  EXPECT_FALSE(ScreenInWindow());
  closegraph();
}

TEST(GraphicsStart, FailuresGiveTheirResultCodes) {
  registerdriver(kEgaVgaDriver);
  setenv("PCSIM_VIDEO", "none", 1);  // a PC without a graphics adapter
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  // A failed start writes its code into the driver variable as well as into graphresult.
  EXPECT_EQ(driver, grNotDetected);
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_EQ(graphresult(), grOk);  // reading the code clears it
  setenv("PCSIM_VIDEO", "headless", 1);
  driver = VGA;
  mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grInvalidMode);
  // The mode is valid this time, so the refusal can come only from the driver number.
  driver = 3;
  mode = VGAHI;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grInvalidDriver);
  EXPECT_STREQ(grapherrormsg(-200), "Unknown graphics error");
}

TEST(GraphicsStartDeathTest, WithoutTheLinkedDriverNoDriverFileIsFound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing registered
  auto start_unregistered = [] {
    setenv("PCSIM_VIDEO", "headless", 1);
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    // The exit status carries the outcome out of the child process: 3 for the expected code, 4 for
    // anything else.
    std::exit(graphresult() == grFileNotFound ? 3 : 4);
  };
  EXPECT_EXIT(start_unregistered(), ::testing::ExitedWithCode(3), "");
}

TEST_F(GraphicsTest, ScreenshotIsAPngOfTheShownColours) {
  setfillstyle(SOLID_FILL, 1);
  bar(0, 0, 319, 479);
  setfillstyle(SOLID_FILL, 14);
  bar(320, 0, 639, 479);
  // The stored pixels remain 1, so the picture has to look the colour up in the palette as it
  // stands at the shot.
  setpalette(1, 4);  // colour 1 now shows red
  testsupport::TempDir dir;
  const std::string path = dir / "shot.png";
  ASSERT_TRUE(TakeScreenshot(path));  // through the hook the key script uses

  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng's simplified reader needs a zeroed structure with its version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  auto pixel = [&](int x, int y) {
    // Rows are packed at three bytes a pixel, so (10, 10) starts at (10 * 640 + 10) * 3 = 19230.
    const std::size_t i = static_cast<std::size_t>((y * 640 + x) * 3);
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
  };
  EXPECT_EQ(pixel(10, 10), (Rgb{0xAA, 0, 0}));
  EXPECT_EQ(pixel(630, 470), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_FALSE(WriteScreenPng("/nonexistent-dir/x.png"));
}

TEST_F(GraphicsTest, CloseGivesTheScreenshotHookBack) {
  closegraph();
  // The text console has the screen again: the shot is its cell grid, not a PNG.
  ASSERT_TRUE(TakeScreenshot("text.txt"));
  std::ifstream in("text.txt", std::ios::binary);
  std::string first;
  std::getline(in, first);
  // getline drops the line end, so it is put back before the comparison, which then also covers
  // where the first row ends.
  EXPECT_EQ(first + "\n", ConsoleScreenText().substr(0, first.size() + 1));
}

TEST_F(GraphicsTest, ConsoleTextFillsOpaqueCellsAndScrolls) {
  setfillstyle(SOLID_FILL, 9);
  bar(0, 0, 639, 479);
  GraphicsTextGotoXY(3, 2);
  GraphicsTextSetColors(14, 0);
  GraphicsTextWrite("AB");
  EXPECT_EQ(GraphicsTextWhereX(), 5);
  // Cells are 8 by 16 pixels and counted from 1: column 3, row 2 starts at (16, 16), and two
  // letters reach x = 31.
  EXPECT_EQ(Count(16, 16, 31, 31, 9), 0);      // both cells opaque
  EXPECT_GT(Count(16, 16, 23, 31, 14), 10);    // the A
  EXPECT_EQ(Count(32, 16, 39, 31, 9), 8 * 16);  // the next cell untouched
  GraphicsTextWrite("\nx");
  EXPECT_EQ(GraphicsTextWhereX(), 2);
  EXPECT_EQ(GraphicsTextWhereY(), 3);
  GraphicsTextGotoXY(81, 1);  // off the grid: ignored
  EXPECT_EQ(GraphicsTextWhereY(), 3);
  GraphicsTextGotoXY(80, 30);
  GraphicsTextPutChar('Z');  // wraps below the last row: the screen scrolls
  EXPECT_EQ(GraphicsTextWhereY(), 30);
  EXPECT_EQ(GraphicsTextWhereX(), 1);
  EXPECT_GT(Count(16, 0, 23, 15, 14), 10);  // the A moved up one row
  // The new bottom row takes the text background 0, not the bar's 9; the Z has moved up to row 29.
  EXPECT_EQ(Count(0, 464, 639, 479, 0), 640 * 16);
}

TEST_F(GraphicsTest, TextCellsReadBackAsTheyWereDrawn) {
  setfillstyle(SOLID_FILL, 9);
  bar(0, 0, 639, 15);
  GraphicsTextGotoXY(1, 1);
  GraphicsTextSetColors(15, 1);
  GraphicsTextWrite("Beam1: 42 ~{}");
  GraphicsTextSetColors(0, 14);
  GraphicsTextWrite("INV");
  const std::string row = GraphicsTextRow(1);
  ASSERT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 16), "Beam1: 42 ~{}INV");
  EXPECT_EQ(row.substr(16), std::string(64, ' '));  // the bar: one colour, blanks
  setcolor(4);
  line(0, 8, 20, 8);  // graphics over three cells: no glyph fits them
  // Columns 0 to 20 touch the cells starting at 0, 8 and 16; the fourth, from 24, still reads as
  // m.
  EXPECT_EQ(GraphicsTextRow(1).substr(0, 4), "???m");
  EXPECT_EQ(GraphicsTextRow(0), "");
  EXPECT_EQ(GraphicsTextRow(31), "");
}

TEST(Speaker, TonesAreLoggedWithTheirMachineTime) {
  MachineScope scope;
  ClearSpeakerLog();
  sound(3000);
  delay(200);
  nosound();
  nosound();  // nothing sounds: nothing logged
  ASSERT_EQ(SpeakerLog().size(), 1u);
  EXPECT_EQ(SpeakerLog()[0], (Tone{3000, 200}));
}

TEST(WindowKeys, PrintableKeysCarryTheirScanCodes) {
  // Both cases of a letter share the scan code, 0x1E in the high byte; only the character below it
  // differs, 0x61 or 0x41.
  EXPECT_EQ(gfx::BiosKeyForChar('a'), 0x1E61);
  EXPECT_EQ(gfx::BiosKeyForChar('A'), 0x1E41);
  EXPECT_EQ(gfx::BiosKeyForChar('1'), 0x0231);
  EXPECT_EQ(gfx::BiosKeyForChar(' '), 0x3920);
  EXPECT_EQ(gfx::BiosKeyForChar('~'), 0x297E);
  EXPECT_EQ(gfx::BiosKeyForChar(0x1B), 0);
}

}  // namespace
}  // namespace pc::testing
