/*
 * Checks text output on the headless screen and the fonts behind it. The drawing tests write a
 * string in one colour, and BoxOf turns its pixels into a bounding box to compare with the text
 * position and metrics. Others load or parse a font directly and look at its glyphs. The last
 * tests point PCSIM_FONT_PATH at a place where fonts are absent or unreadable; it is set before
 * initgraph and removed afterwards, or later tests would look for their fonts there.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/graphics/fonts.h"
#include "platform/graphics/pc_charset.h"
#include "platform/graphics/tests/graphics_test_support.h"
#include "test_support/temp_dir.h"

namespace pc::testing {
namespace {

using TextTest = GraphicsTest;

// The bounding box of the pixels of `color`.
struct Box {
  int x0 = 10000, y0 = 10000, x1 = -1, y1 = -1;
};
// With no pixel of the colour the start values remain, x1 = -1 below x0 = 10000, so a
// minimum-width check fails on an empty drawing.
Box BoxOf(int color) {
  Box b;
  for (int y = 0; y < Framebuffer::kHeight; ++y)
    for (int x = 0; x < Framebuffer::kWidth; ++x)
      if (GraphicsScreen().At(x, y) == color) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

TEST_F(TextTest, FontSizesThatTheLayoutsNeed) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(textwidth("M"), 8);
  EXPECT_EQ(textheight("M"), 8);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  EXPECT_EQ(textwidth("MM"), 32);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  // A font that fails to load leaves the bitmap font in use, whose M is 8 wide too, so the width
  // alone would not show the failure.
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(textwidth("M"), 8);
  EXPECT_EQ(textwidth("MMMMM"), 40);
  EXPECT_EQ(textheight("M"), 7);
  settextstyle(SMALL_FONT, HORIZ_DIR, 1);
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(textwidth("0"), 6);
  EXPECT_EQ(textheight("0"), 7);
}

TEST_F(TextTest, BitmapTextStaysInsideItsJustifiedBox) {
  struct Case {
    int h, v;
    int left, top;  // expected box corner for "MM" (16 x 8) placed at (300, 200)
  };
  // Edges are inclusive: right-justified text 16 wide ends on x = 300 and so starts at 285,
  // bottom-justified text 8 high starts at 193, and centring takes off half, 8 or 4.
  const Case cases[] = {{LEFT_TEXT, TOP_TEXT, 300, 200},
                        {CENTER_TEXT, TOP_TEXT, 292, 200},
                        {RIGHT_TEXT, BOTTOM_TEXT, 285, 193},
                        {CENTER_TEXT, CENTER_TEXT, 292, 196}};
  for (const auto& c : cases) {
    // BoxOf scans the whole screen, so the letters of the previous case must go first.
    cleardevice();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(c.h, c.v);
    setcolor(14);
    outtextxy(300, 200, "MM");
    const Box b = BoxOf(14);
    EXPECT_GE(b.x0, c.left) << c.h << c.v;
    EXPECT_LE(b.x1, c.left + 15) << c.h << c.v;
    EXPECT_GE(b.y0, c.top) << c.h << c.v;
    EXPECT_LE(b.y1, c.top + 7) << c.h << c.v;
    EXPECT_GT(b.x1 - b.x0, 10);  // both letters drawn
  }
}

TEST_F(TextTest, StrokedCapitalsSpanTopToBaseLine) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(10);
  outtextxy(100, 100, "MH");
  const Box b = BoxOf(10);
  EXPECT_EQ(b.y1, 100);  // standing on the base line
  EXPECT_EQ(b.y0, 100 - textheight("M") + 1);
  EXPECT_GE(b.x0, 100);
  EXPECT_LE(b.x1, 100 + textwidth("MH"));
}

// At sizes 1 and 2 the triplex face is drawn with single strokes on its own metrics: a
// stem is one pixel wide, where the triple strokes fill a letter in.
TEST_F(TextTest, SmallTriplexIsDrawnWithSingleStrokes) {
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(12);

  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  outtextxy(100, 100, "l");
  const Box l = BoxOf(12);
  EXPECT_EQ(l.x1, l.x0);  // one column
  EXPECT_EQ(l.y0, 94);
  EXPECT_EQ(l.y1, 100);
  // The metrics stay the triplex font's.
  EXPECT_EQ(textwidth("M"), 8);
  EXPECT_EQ(textwidth("l"), 4);
  EXPECT_EQ(textheight("M"), 7);

  cleardevice();
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 4);
  outtextxy(100, 100, "l");
  const Box big = BoxOf(12);
  EXPECT_GE(big.x1 - big.x0, 3);  // serifs and triple stems from size 3 on
}

TEST_F(TextTest, SmallTriplexDescendersStayNextToTheBaseLine) {
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(12);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  outtextxy(100, 100, "p");
  // Size 1 leaves the tail a single row below the base line at 100; size 2 has four.
  EXPECT_EQ(BoxOf(12).y1, 101);
  cleardevice();
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  outtextxy(100, 100, "p");
  EXPECT_EQ(BoxOf(12).y1, 104);  // the full descender
}

TEST_F(TextTest, EveryTriplexLetterAdvancesPastItsStrokes) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  EXPECT_GT(textwidth("J"), 3);  // the font file gives J no width of its own
  EXPECT_EQ(textwidth("JEX"), textwidth("J") + textwidth("EX"));
  FontError e{};
  auto triplex = LoadStrokeFont(kTriplexFontFile, 1.0, &e);
  ASSERT_TRUE(triplex);
  for (int c = 33; c < 127; ++c) {
    const StrokeGlyph& g = triplex->glyphs[static_cast<std::size_t>(c)];
    for (const auto& stroke : g.strokes)
      for (const auto& point : stroke) {
        // The ink lies in the half-open range from left up to right. ParseHersheyText keeps the
        // right side by moving an edge that does not clear the strokes at least one unit past
        // them.
        EXPECT_GE(point[0], g.left) << char(c);
        EXPECT_LT(point[0], g.right) << char(c);
      }
  }
}

TEST_F(TextTest, VerticalTextRunsUpwards) {
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  settextjustify(LEFT_TEXT, BOTTOM_TEXT);
  setcolor(11);
  outtextxy(50, 300, "MMMM");
  const Box b = BoxOf(11);
  EXPECT_GE(b.x0, 50);
  EXPECT_LE(b.x1, 57);
  EXPECT_LE(b.y1, 300);
  // Four cells of 8 make 32 rows, 269 to 300; a height over 24 cannot come from three letters.
  EXPECT_GE(b.y0, 300 - 31);
  EXPECT_GT(b.y1 - b.y0, 24);
}

TEST_F(TextTest, OuttextMovesThePositionOnlyForLeftHorizontalText) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, TOP_TEXT);
  moveto(10, 10);
  outtext("abc");
  EXPECT_EQ(getx(), 34);
  settextjustify(CENTER_TEXT, TOP_TEXT);
  outtext("abc");
  EXPECT_EQ(getx(), 34);
}

TEST_F(TextTest, PcCharactersTheProgramsUseHaveGlyphs) {
  EXPECT_EQ(PcCharToUnicode(0x1A), U'\u2192');
  EXPECT_EQ(PcCharToUnicode(0xE5), U'\u03C3');
  EXPECT_EQ(PcCharToUnicode(0xF1), U'\u00B1');
  EXPECT_EQ(PcCharToUnicode(0xF8), U'\u00B0');
  EXPECT_EQ(PcCharToUnicode(0xC9), U'\u2554');
  FontError err{};
  auto font = LoadBitmapFont(kBitmapFontFile, &err);
  ASSERT_TRUE(font);
  auto rows = [&](unsigned char c) {
    std::vector<int> r;
    for (int y = 0; y < 8; ++y) r.push_back(font->Row(c, y));
    return r;
  };
  for (unsigned char c : {0x1A, 0x1B, 0xE5, 0xF1, 0xF8, 0xC4, 0xB3, 0xC9}) {
    // A character drawn as a question mark or a blank has no shape of its own, so both count as
    // missing.
    EXPECT_NE(rows(c), rows('?')) << int{c};
    EXPECT_NE(rows(c), rows(' ')) << int{c};
  }
  EXPECT_NE(rows(0xE5), rows(0xF3));  // sigma is not the less-or-equal sign
  // These five come from AddPcStrokeGlyphs, as the font file fills only codes 32 to 126.
  for (unsigned char c : {0x1A, 0x1B, 0xE5, 0xF1, 0xF8}) {
    FontError e{};
    auto triplex = LoadStrokeFont(kTriplexFontFile, 1.0, &e);
    ASSERT_TRUE(triplex);
    EXPECT_FALSE(triplex->glyphs[c].strokes.empty()) << int{c};
  }
}

TEST(HersheyText, GlyphsMayContinueOnTheNextLine) {
  std::string text;
  for (int i = 32; i <= 126; ++i) {
    if (i == 65) {
      // Six pairs need 12 characters and the first line has 10, so YZ is taken from the next.
      // Counted from R, J is -8 and Z is 8; the blank followed by R splits the two strokes.
      text += "    1  6JZRFKZ RSF\nYZ\n";  // 'A' wrapped after its first pairs
    } else {
      // One pair, just the edges: a glyph without strokes. All 95 codes are needed, because the
      // parser succeeds only once it has passed 126.
      text += "    1  1JZ\n";
    }
  }
  StrokeFont font;
  ASSERT_TRUE(ParseHersheyText(text, font));
  const StrokeGlyph& a = font.glyphs['A'];
  EXPECT_EQ(a.left, -8);
  EXPECT_EQ(a.right, 8);
  ASSERT_EQ(a.strokes.size(), 2u);
  EXPECT_EQ(a.strokes[0], (std::vector<std::array<int, 2>>{{0, -12}, {-7, 8}}));
  EXPECT_EQ(a.strokes[1], (std::vector<std::array<int, 2>>{{1, -12}, {7, 8}}));
  EXPECT_FALSE(ParseHersheyText("    1  3JZ", font));  // truncated
}

// Runs graphics with a font folder of its own: the bitmap and console fonts are there, the triplex
// file is absent and the small font is unreadable. The files are copied before PCSIM_FONT_PATH
// changes, so that FindFontFile does not search the new folder for them, and the variable is set
// before the base SetUp starts graphics, which needs the bitmap font.
class MissingFontTest : public GraphicsTest {
 protected:
  void SetUp() override {
    for (const char* f : {kBitmapFontFile, kConsoleFontFile})
      std::filesystem::copy_file(FindFontFile(f), dir_ / f,
                                 std::filesystem::copy_options::overwrite_existing);
    // Read as Hershey text, this line has just the 10 characters required, but its count field, a
    // blank and "fo", gives 0, so it is refused.
    dir_.Write(kSmallFontFile, "not a font\n");
    setenv("PCSIM_FONT_PATH", dir_.path().c_str(), 1);
    GraphicsTest::SetUp();
  }
  void TearDown() override {
    GraphicsTest::TearDown();
    unsetenv("PCSIM_FONT_PATH");
  }
  testsupport::TempDir dir_;
};

TEST_F(MissingFontTest, AStrokedFontThatCannotBeReadLeavesTheBitmapFont) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(graphresult(), grFontNotFound);
  textsettingstype t{};
  gettextsettings(&t);
  EXPECT_EQ(t.font, DEFAULT_FONT);
  EXPECT_EQ(textwidth("M"), 8);
  settextstyle(SMALL_FONT, HORIZ_DIR, 1);
  EXPECT_EQ(graphresult(), grInvalidFont);
  setcolor(15);
  outtextxy(10, 10, "1.0");  // still drawn, in the bitmap font
  EXPECT_GT(Count(10, 10, 33, 17, 15), 0);
}

TEST(GraphicsStart, AMissingBitmapFontFailsTheStart) {
  setenv("PCSIM_VIDEO", "headless", 1);
  setenv("PCSIM_FONT_PATH", "/nonexistent-font-dir", 1);
  registerdriver(kEgaVgaDriver);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  unsetenv("PCSIM_FONT_PATH");
  EXPECT_EQ(driver, grFontNotFound);
  EXPECT_EQ(graphresult(), grFontNotFound);
  EXPECT_STREQ(grapherrormsg(grFontNotFound), "Font file not found");
  closegraph();
}

}  // namespace
}  // namespace pc::testing
