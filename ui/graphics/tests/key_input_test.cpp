/*
 * Checks how key words are sorted into the codes the programs compare against, and how the two
 * blank-removing helpers edit strings in place. A key word holds the scan code in its high byte
 * and the character in its low byte. The tests give words to KeyCode directly, and also queue them
 * or run a key script so that GetKey has to fetch them and store the character.
 */
#include "ui/graphics/key_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/key_codes.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/process.h"

namespace {

class GetKeyTest : public ::testing::Test {
 protected:
  // The keyboard is emptied before and after each test so that leftover keys cannot reach the next
  // one. Both resets run while scope_ is alive, as members are built before SetUp and destroyed
  // after TearDown.
  void SetUp() override { pc::ResetKeyboard(); }
  void TearDown() override { pc::ResetKeyboard(); }
  pc::MachineScope scope_;
};

struct KeyCase {
  std::uint16_t key_word;
  std::int16_t code;
  char stored;
};

// With character 0 the code is 1000 plus the scan code: 0x3B00 gives 1000 + 59 = 1059. Letters
// give 301, digits 302 and other printable characters 303, whatever their scan code. The blank,
// control characters and 127 stand for themselves. Characters above 127 come out negative: 0x81 is
// 129 - 256 = -127.
TEST_F(GetKeyTest, SortsEveryKindOfKeyIntoItsCode) {
  const KeyCase cases[] = {
      {0x8400, 1132, 0},            // Ctrl+PgUp: the scan code 132 taken unsigned
      {0x6800, 1104, 0},            // Alt+F1
      {0x3B00, 1059, 0},            // F1
      {0x4400, 1068, 0},            // F10
      {0x4700, 1071, 0},            // Home
      {0x4B00, 1075, 0},            // Left
      {0x4D00, 1077, 0},            // Right
      {0x4F00, 1079, 0},            // End
      {0x5300, 1083, 0},            // Del
      {0x2D00, 1045, 0},            // Alt+X
      {0x0000, 1000, 0},            // scan code 0, character 0
      {0x1E61, 301, 'a'},           // letters, both cases and both ends
      {0x1E41, 301, 'A'},
      {0x2C5A, 301, 'Z'},
      {0x2C7A, 301, 'z'},
      {0x0635, 302, '5'},           // digits
      {0x0B30, 302, '0'},
      {0x0A39, 302, '9'},
      {0x297E, 303, '~'},           // the other printable characters
      {0x0221, 303, '!'},
      {0x0340, 303, '@'},
      {0x1A5B, 303, '['},
      {0x2960, 303, '`'},
      {0x1A7B, 303, '{'},
      {0x0C2F, 303, '/'},
      {0x273A, 303, ':'},
      {0x011B, 27, 27},             // Esc, Enter, Tab, Backspace, blank
      {0x1C0D, 13, 13},
      {0x0F09, 9, 9},
      {0x0E08, 8, 8},
      {0x3920, 32, ' '},
      {0x1011, 17, 17},             // Ctrl+Q
      {0x0E7F, 127, 127},           // Ctrl+Backspace
      {0x0081, -127, '\x81'},       // characters above 127 as signed bytes
      {0x0080, -128, '\x80'},
      {0x00FF, -1, '\xFF'},
      {0xE0E0, -32, '\xE0'},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "key word 0x" << c.key_word);
    EXPECT_EQ(KeyCode(c.key_word), c.code);
    pc::PushKey(c.key_word);
    // Preset to a character so that the cases expecting 0 prove that GetKey writes the 0 and does
    // not merely leave the variable alone.
    char stored = 'x';
    EXPECT_EQ(GetKey(&stored), c.code);
    EXPECT_EQ(stored, c.stored);
  }
}

TEST_F(GetKeyTest, NamedKeysOfTheSuiteHaveTheirCodes) {
  using pc::NamedKey;
  struct Named {
    NamedKey key;
    unsigned modifiers;
    std::int16_t code;
  };
  const Named cases[] = {
      {NamedKey::kF1, 0, kKeyF1},          {NamedKey::kF10, 0, kKeyF10},
      {NamedKey::kF1, pc::kModAlt, kKeyAltF1}, {NamedKey::kF10, pc::kModAlt, kKeyAltF10},
      {NamedKey::kF1, pc::kModCtrl, kKeyCtrlF1}, {NamedKey::kF2, pc::kModCtrl, kKeyCtrlF2},
      {NamedKey::kHome, 0, kKeyHome},      {NamedKey::kUp, 0, kKeyUp},
      {NamedKey::kPgUp, 0, kKeyPgUp},      {NamedKey::kLeft, 0, kKeyLeft},
      {NamedKey::kRight, 0, kKeyRight},    {NamedKey::kEnd, 0, kKeyEnd},
      {NamedKey::kDown, 0, kKeyDown},      {NamedKey::kPgDn, 0, kKeyPgDn},
      {NamedKey::kIns, 0, kKeyIns},        {NamedKey::kDel, 0, kKeyDel},
      {NamedKey::kPgUp, pc::kModCtrl, 1132}, {NamedKey::kEnter, 0, kKeyEnter},
      {NamedKey::kEsc, 0, kKeyEsc},        {NamedKey::kTab, 0, kKeyTab},
      {NamedKey::kBackspace, 0, kKeyBackspace}, {NamedKey::kSpace, 0, kKeyBlank},
  };
  for (const Named& c : cases) {
    SCOPED_TRACE(c.code);
    const std::uint16_t word = pc::NamedKeyWord(c.key, c.modifiers);
    // KeyCode would turn a zero word into 1000 without complaint, so a key that has no word is
    // caught here first.
    ASSERT_NE(word, 0);
    EXPECT_EQ(KeyCode(word), c.code);
  }
  const struct {
    char letter;
    std::int16_t code;
  } alt[] = {{'s', kKeyAltS}, {'f', kKeyAltF}, {'x', kKeyAltX}, {'c', kKeyAltC}, {'b', kKeyAltB}};
  for (const auto& a : alt) EXPECT_EQ(KeyCode(pc::AltCharKeyWord(a.letter)), a.code) << a.letter;
}

TEST_F(GetKeyTest, ReadsScriptedKeysInOrder) {
  std::string error;
  ASSERT_TRUE(pc::UseKeyScript("\"q\" <C-PgUp> <Esc>", &error)) << error;
  char c = 0;
  EXPECT_EQ(GetKey(&c), kKeyLetter);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(GetKey(&c), 1132);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(GetKey(&c), kKeyEsc);
  // Reading past the end of the script ends the process with its own status. EXPECT_EXIT runs the
  // call in a child process, so the test program itself goes on.
  EXPECT_EXIT(GetKey(&c), ::testing::ExitedWithCode(pc::kKeyScriptExhausted), "");
}

// The result is the number of characters kept, not the number removed: " DA TA .JEX" loses three
// blanks and gives 8.
TEST(RemoveSpacesTest, RemovesEveryBlankAndCountsWhatIsKept) {
  const struct {
    const char* in;
    const char* out;
    int kept;
  } cases[] = {
      {"  A B  C  ", "ABC", 3},
      {"", "", 0},
      {"     ", "", 0},
      {"ABC", "ABC", 3},
      {"A\tB", "A\tB", 3},  // tabs are not blanks
      {" DA TA .JEX", "DATA.JEX", 8},
  };
  for (const auto& c : cases) {
    // The function edits its argument, so each literal is copied to a writable buffer first.
    char s[64];
    std::strcpy(s, c.in);
    EXPECT_EQ(RemoveSpaces(s), c.kept) << '"' << c.in << '"';
    EXPECT_STREQ(s, c.out);
  }
}

TEST(RemoveSpacesTest, KeepsAtMost255Characters) {
  std::string text(300, 'x');
  // The three blanks lie within the first 255 characters but must not use up the limit: 255 of the
  // 300 letters are still kept.
  text.insert(10, "   ");
  std::string s = text;
  EXPECT_EQ(RemoveSpaces(s.data()), 255);
  // The edit puts a NUL inside the string while its size() stays 303, so the length is measured on
  // the C string.
  EXPECT_EQ(std::strlen(s.c_str()), 255u);
  EXPECT_EQ(std::string(s.c_str()), std::string(255, 'x'));
}

// Cutting stops at the last character that is not a blank. Leading and inner blanks stay, a tab
// counts as text, and a string of blanks alone becomes empty.
TEST(RemoveTrailingSpacesTest, CutsOnlyTheBlanksAtTheEnd) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"AB  ", "AB"}, {"   ", ""}, {"", ""}, {" A B ", " A B"}, {"AB\t ", "AB\t"}};
  for (const auto& c : cases) {
    char s[16];
    std::strcpy(s, c.in);
    RemoveTrailingSpaces(s);
    EXPECT_STREQ(s, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
