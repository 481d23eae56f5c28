#include "ui/graphics/line_editor.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "test_support/temp_dir.h"
#include "ui/graphics/file_exists.h"
#include "ui/graphics/tests/toolkit_test_support.h"
#include "ui/graphics/window_text.h"

namespace toolkit_testing {
namespace {

constexpr int kField = 10;

class LineEditorTest : public PopUpTest {
 protected:
  void SetUp() override {
    PopUpTest::SetUp();
    Clear(1);
    w_ = PopUpWindowType{"Edit", 100, 100, 400, 200};
    ASSERT_EQ(PopUpWindow(&w_), 0);
    SetWindowTextOutput(&w_);
    SetWindowTextInput(1, 3, kField);
  }
  // Edits `previous` with the scripted keys; returns the result, the text in text_.
  int Edit(const char* previous, const std::string& keys) {
    std::memset(buf_, 'Z', sizeof buf_);
    std::strcpy(buf_, previous);
    Keys(keys);
    const int result = GetUserString(buf_);
    text_ = buf_;
    return result;
  }
  // Pixels of `color` in field cell x (its whole height, base line included).
  static int CellPixels(int x, int color) {
    const int left = Twin.x1 + (x - 1) * Twin.dx;
    return Count(left, Twin.y1 - Twin.dy + 1, left + Twin.dx - 1, Twin.y1, color);
  }
  // The same above the base line, where the cursor is not.
  static int GlyphPixels(int x, int color) {
    const int left = Twin.x1 + (x - 1) * Twin.dx;
    return Count(left, Twin.y1 - Twin.dy + 1, left + Twin.dx - 1, Twin.y1 - 1, color);
  }
  PopUpWindowType w_{};
  char buf_[64]{};
  std::string text_;
};

TEST_F(LineEditorTest, TheFieldIsTheRowOfTheBoundWindow) {
  EXPECT_EQ(Twin.nx, kField);
  EXPECT_EQ(Twin.ny, 1);
  EXPECT_EQ(Twin.x1, 108);
  EXPECT_EQ(Twin.y1, 130 + 2 * 8);
  EXPECT_EQ(Twin.x, 1);
  EXPECT_EQ(Twin.Tback, PWUserTextBackground);
  // Blank in the input colours, the cursor under the first cell.
  EXPECT_EQ(CellPixels(1, PWUserTextBackground), 7 * 8);
  EXPECT_EQ(CellPixels(1, PWCursorColor), 8);
  EXPECT_EQ(CellPixels(2, PWCursorColor), 1);  // the underline reaches the next cell's edge
  for (int x = 3; x <= kField; ++x) EXPECT_EQ(CellPixels(x, PWUserTextBackground), 8 * 8) << x;
}

TEST_F(LineEditorTest, KeysEditTheDefault) {
  const struct {
    const char* previous;
    const char* keys;
    int result;
    const char* text;
    int cursor;
  } cases[] = {
      {"12.5", "<Enter>", 0, "12.5      ", 5},
      {"12.5   ", "<Enter>", 0, "12.5      ", 5},  // trailing blanks of the default cut
      {"12.5", "\"3\" <Enter>", 0, "3         ", 2},
      {"12.5", "<End> <Enter>", 0, "12.5      ", 5},
      {"12.5", "<BS> <Enter>", 0, "12.       ", 4},
      {"12.5", "<Del> <Enter>", 0, "          ", 1},
      {"12.5", "<Ins> \"3\" <Enter>", 0, "3         ", 2},
      {"12.5", "<F1> <Tab> <key 0x00E1> \"7\" <Enter>", 0, "7         ", 2},
      {"12.5", "<Home> \"9\" <Enter>", 0, "912.5     ", 2},
      {"12.5", "<Home> <Ins> \"9\" <Enter>", 0, "92.5      ", 2},
      {"12.5", "<Left> \"x\" <Enter>", 0, "12.x5     ", 5},
      {"12.5", "<Right> \"x\" <Enter>", 0, "12.5 x    ", 7},
      {"12.5", "<Home> <Del> <Del> <Enter>", 0, ".5        ", 1},
      {"12.5", "<Home> <BS> <Enter>", 0, "12.5      ", 1},
      {"12.5", "\"a b\" <Left> <Left> <BS> <Enter>", 0, " b        ", 1},
      {"ABCDEFGHIJ", "<Home> \"x\" <Enter>", 0, "xABCDEFGHI", 2},
      {"ABCDEFGHIJ", "<End> <Enter>", 0, "ABCDEFGHIJ", 10},
      {"", "\"ABCDEFGHIJKL\" <Enter>", 0, "ABCDEFGHIL", 10},
      {"", "<Ins> \"ABCDEFGHIJKL\" <Enter>", 0, "ABCDEFGHIL", 10},
      {"", "<Enter>", 0, "          ", 1},
      {"", "<Esc>", 1, "", -1},
      {"12.5", "\"77\" <Esc>", 1, "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.previous) + " / " + c.keys);
    EXPECT_EQ(Edit(c.previous, c.keys), c.result);
    EXPECT_EQ(text_, c.text);
    if (c.cursor > 0) {
      EXPECT_EQ(Twin.x, c.cursor);
    }
  }
}

TEST_F(LineEditorTest, TheDefaultIsShownInvertedUntilAKeyIsHandled) {
  // Enter at once: the four cells of the default stay inverted, the rest normal.
  Edit("12.5", "<Enter>");
  for (int x = 1; x <= 4; ++x) {
    EXPECT_GT(GlyphPixels(x, PWUserTextBackground), 0) << x;  // its text
    EXPECT_GT(GlyphPixels(x, PWUserTextColor), 30) << x;      // its background
  }
  EXPECT_EQ(GlyphPixels(6, PWUserTextColor), 0);
  // Ins and an ignored key keep it shown; the digit then replaces it, in the normal
  // colours.
  Edit("12.5", "<Ins> <F1> \"3\" <Enter>");
  EXPECT_GT(GlyphPixels(1, PWUserTextColor), 0);
  EXPECT_LT(GlyphPixels(1, PWUserTextColor), 20);
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(GlyphPixels(x, PWUserTextColor), 0) << x;
  // Home accepts it: shown in the normal colours.
  Edit("12.5", "<Home> <Enter>");
  for (int x = 1; x <= 4; ++x) {
    EXPECT_GT(GlyphPixels(x, PWUserTextColor), 0) << x;
    EXPECT_LT(GlyphPixels(x, PWUserTextColor), 20) << x;
  }
}

TEST_F(LineEditorTest, EndOfTextFindsTheColumnBehindTheText) {
  const struct {
    const char* buf;
    int n;
    int column;
  } cases[] = {{"12.5      ", 10, 5}, {"          ", 10, 1}, {"ABCDEFGHIJ", 10, 11},
               {"  x       ", 10, 4}, {"AB  CD", 3, 3}};
  for (const auto& c : cases) EXPECT_EQ(EndOfText(c.buf, static_cast<std::int16_t>(c.n)), c.column) << c.buf;
}

TEST_F(LineEditorTest, ADefaultLongerThanTheFieldIsCutToIt) {
  EXPECT_EQ(Edit("ABCDEFGHIJKLMNOP", "<Enter>"), 0);
  EXPECT_EQ(text_, "ABCDEFGHIJ");
  EXPECT_STREQ(buf_ + kField + 1, "LMNOP");  // nothing written past the field's NUL
}

class FileExistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.path() / "SUB");
    dir_.Write("DATA.JEX", "x");
    dir_.Write("empty", "");
  }
  std::string Dos(const char* name) const { return dir_.path().string() + "\\" + name; }
  testsupport::TempDir dir_;
};

TEST_F(FileExistsTest, FilesThatOpenForReadingAndNothingElse) {
  const struct {
    const char* name;
    int exists;
  } cases[] = {{"DATA.JEX", 1}, {"data.jex", 1}, {"Data.Jex", 1}, {"empty", 1},
               {"EMPTY", 1},    {"SUB", 0},      {"sub", 0},      {"MISSING.JEX", 0},
               {"SUB\\X", 0},   {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(FileExists(Dos(c.name).c_str()), c.exists) << c.name;
  EXPECT_EQ(FileExists(""), 0);
}

}  // namespace
}  // namespace toolkit_testing
