// The input field with scripted keys: what GetInputString returns, what the buffer
// holds (its terminator above all) and what the field shows.
#include "ui/text/text_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screenshot.h"

namespace {

// Runs GetInputString on a headless console with keys from a script. The call returns only after
// Enter or Esc, so tests that need to see the field in between put a <shot -> key in the script
// and look from the screenshot callback.
class TextInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, -1);
    pc::ResetKeyboard();
    pc::window(21, 11, 73, 14);  // the inside of a 55 x 6 pop-up at 20, 10
  }
  // A bad script ends this helper only: ASSERT_TRUE returns from the function it stands in, not
  // from the test.
  void Keys(const char* script) {
    std::string error;
    ASSERT_TRUE(pc::UseKeyScript(script, &error)) << error;
  }
  static std::string Shown(int n) {
    std::string s;
    // The window's top left cell is 21, 11 on the screen, so its row 3 is screen row 13.
    for (int x = 21; x < 21 + n; ++x) s += static_cast<char>(pc::ConsoleCellAt(x, 13).ch);
    return s;
  }
  pc::MachineScope scope_;
  char buf_[64];
};

// A field of x2 - x1 cursor columns holds x2 - x1 - 1 characters: (1, 7) holds five.
struct FieldCase {
  const char* name;
  int x1, x2;
  const char* keys;
  int result;
  const char* text;  // buf afterwards
};

TEST_F(TextInputTest, KeysEditTheField) {
  // End goes behind the field's last character, not behind the text: in (1, 7) that is column 6,
  // so the "x" after "ab" and End has no place and is dropped. In (1, 4) two characters fit; the
  // four Rights stop at column 3 and "b" is dropped too.
  const FieldCase cases[] = {
      {"Enter removes every blank", 1, 54, "\"A B\" <Enter>", 0, "AB"},
      {"Esc empties the buffer", 1, 54, "\"abc\" <Esc>", 1, ""},
      {"overwrite", 1, 10, "\"abcd\" <Home> \"X\" <Enter>", 0, "Xbcd"},
      {"insert", 1, 10, "\"abcd\" <Home> <Ins> \"XY\" <Enter>", 0, "XYabcd"},
      {"insert on a full field loses the last", 1, 7, "\"abcde\" <Home> <Ins> \"z\" <Enter>", 0, "zabcd"},
      {"typing on a full field stops at its end", 1, 7, "\"abcdefgh\" <Enter>", 0, "abcde"},
      {"End then a key in overwrite mode", 1, 7, "\"ab\" <End> \"x\" <Enter>", 0, "ab"},
      {"End then a key in insert mode", 1, 7, "\"abcde\" <Ins> <End> \"x\" <Enter>", 0, "abcde"},
      {"End then Del blanks the field's last character", 1, 7, "\"abcde\" <End> <Del> <Enter>", 0, "abcd"},
      {"Del pulls the rest left", 1, 10, "\"abcd\" <Home> <Right> <Del> <Enter>", 0, "acd"},
      {"Backspace", 1, 10, "\"abcd\" <BS> <BS> \"x\" <Enter>", 0, "abx"},
      {"Backspace at column 1", 1, 10, "<BS> \"a\" <Enter>", 0, "a"},
      {"Left and Right stay in the field", 1, 4, "<Left> \"a\" <Right> <Right> <Right> <Right> \"b\" <Enter>", 0, "a"},
      {"other keys are ignored", 1, 10, "\"a\" <F1> <Tab> <C-q> <Up> \"b\" <Enter>", 0, "ab"},
      {"a blank is typed", 1, 10, "\"a\" <Space> \"b\" <Left> <Left> <Del> <Enter>", 0, "ab"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The '#' marks the bytes that GetInputString leaves unwritten.
    std::memset(buf_, '#', sizeof buf_);
    Keys(c.keys);
    EXPECT_EQ(GetInputString(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x2), 3, buf_), c.result);
    EXPECT_STREQ(buf_, c.text);
    // For (1, 7) the characters take indexes 0 to 4 and the terminator 5, so index 6 keeps its
    // mark.
    EXPECT_EQ(buf_[c.x2 - c.x1], '#') << "the buffer needs x2 - x1 + 1 bytes, the last is not written";
  }
}

TEST_F(TextInputTest, TheTerminatorIsNeverWrittenOver) {
  std::memset(buf_, '#', sizeof buf_);
  // End puts the cursor on the terminator, where "x" is dropped in overwrite mode and "y" in
  // insert mode. At Home, "z" pushes "abcde" to the right and the "e" falls off.
  Keys("\"abcde\" <End> \"x\" <Ins> \"y\" <Home> \"z\" <shot -> <Esc>");
  // The shot looks at the buffer as edited, before Esc empties it: the keys behind the
  // field's last character changed nothing, the one at Home was inserted.
  pc::SetScreenshotTaker([&](const std::string&) {
    // Six bytes are compared, so the terminator counts as well.
    EXPECT_EQ(std::string(buf_, 6), std::string("zabcd\0", 6));
    return true;
  });
  EXPECT_EQ(GetInputString(1, 7, 3, buf_), 1);
  pc::SetScreenshotTaker(nullptr);
}

TEST_F(TextInputTest, TheFieldIsShownAsItStands) {
  std::memset(buf_, 0, sizeof buf_);
  Keys("\"100%d %s\" <shot -> <Enter>");
  std::string seen;
  pc::SetScreenshotTaker([&](const std::string&) {
    seen = Shown(12);
    return true;
  });
  EXPECT_EQ(GetInputString(1, 54, 3, buf_), 0);
  // The callback holds references to locals of this test, so it is taken out before they go.
  pc::SetScreenshotTaker(nullptr);
  EXPECT_EQ(seen, "100%d %s    ");
  // The blank shown on the screen is gone from the buffer, since Enter removes blanks from the
  // text.
  EXPECT_STREQ(buf_, "100%d%s");
  EXPECT_EQ(pc::wherey(), 3);
}

TEST_F(TextInputTest, TheFieldStartsBlankWithTheCursorAtColumnOne) {
  pc::gotoxy(1, 3);
  pc::cputs("old text here");
  Keys("<shot -> <Esc>");
  int x = 0;
  std::string seen;
  pc::SetScreenshotTaker([&](const std::string&) {
    x = pc::wherex();
    seen = Shown(14);
    return true;
  });
  // Filled with a letter, so that the blanks shown cannot come from the buffer's old contents.
  std::memset(buf_, 'q', sizeof buf_);
  // A field of (1, 11) covers nine columns: "old text " is blanked, while "here" starts at column
  // 10 and stays.
  EXPECT_EQ(GetInputString(1, 11, 3, buf_), 1);
  pc::SetScreenshotTaker(nullptr);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(seen, "         here ");  // nine blanks, the rest of the row as it was
}

TEST_F(TextInputTest, FieldOperationsOnTheirOwn) {
  // Sets the field's state by hand, with the cursor at column 1 and a right limit of 6, one column
  // behind the five characters. wgotox holds the cursor within these limits.
  Twic = {1, 3, 6};
  char field[] = "abcde";
  wgotox(9);
  EXPECT_EQ(Twic.x, 6);
  EXPECT_EQ(pc::wherex(), 6);
  wgotox(-2);
  EXPECT_EQ(Twic.x, 1);
  wgotox(3);
  // Takes out the "c" under the cursor; the rest moves left and a blank fills the end, so the
  // length stays five.
  DelCharText(field);
  EXPECT_STREQ(field, "abde ");
  // Takes out the "b" before the cursor and moves the cursor back with it, from 3 to 2.
  DelBackCharText(field);
  EXPECT_STREQ(field, "ade  ");
  EXPECT_EQ(Twic.x, 2);
  // With 1 the character is inserted and the last one, here a blank, falls off; 0 would overwrite.
  AddCharText(field, 'X', 1);
  EXPECT_STREQ(field, "aXde ");
  EXPECT_EQ(Twic.x, 3);
  wgotox(6);
  // Column 6 is the terminator's place, so the character is dropped.
  AddCharText(field, 'Y', 0);
  EXPECT_STREQ(field, "aXde ");
}

}  // namespace
