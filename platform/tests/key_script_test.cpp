/*
 * Checks the two parsers behind scripted keyboard input: one turns a key name into a key word, the
 * other turns a script into key, wait and shot steps or into an error that names the line. In a
 * key word the high byte is the scan code and the low byte the character, 0 for keys that type
 * none. Scripts write key names between angle brackets and plain characters between quotes.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"

namespace pc {
namespace {

// The case of a letter counts when it stands alone, a being 0x1E61 and A 0x1E41, but not after C-
// or A-. When Alt and Ctrl are both given Alt wins, so A-C-F1 equals A-F1.
TEST(KeyWordFromName, NamesTheKeysProgramsActOn) {
  const struct {
    const char* name;
    std::uint16_t key;
  } cases[] = {
      {"F1", 0x3B00},    {"f10", 0x4400},   {"S-F10", 0x5D00}, {"C-F1", 0x5E00},
      {"C-F2", 0x5F00},  {"A-F1", 0x6800},  {"A-F10", 0x7100}, {"F11", 0x8500},
      {"A-F12", 0x8C00}, {"C-q", 0x1011},   {"C-Q", 0x1011},   {"C-h", 0x2308},
      {"C-m", 0x320D},   {"A-x", 0x2D00},   {"A-S", 0x1F00},   {"A-f", 0x2100},
      {"A-c", 0x2E00},   {"A-b", 0x3000},   {"A-1", 0x7800},   {"A-0", 0x8100},
      {"A--", 0x8200},   {"Enter", 0x1C0D}, {"C-Enter", 0x1C0A}, {"Esc", 0x011B},
      {"Tab", 0x0F09},   {"S-Tab", 0x0F00}, {"BS", 0x0E08},    {"Backspace", 0x0E08},
      {"Space", 0x3920}, {"Up", 0x4800},    {"Down", 0x5000},  {"Left", 0x4B00},
      {"Right", 0x4D00}, {"Home", 0x4700},  {"End", 0x4F00},   {"PgUp", 0x4900},
      {"PgDn", 0x5100},  {"Ins", 0x5200},   {"Del", 0x5300},   {"C-Left", 0x7300},
      {"C-PgUp", 0x8400}, {"A-Del", 0xA300}, {"a", 0x1E61},    {"A", 0x1E41},
      {"S-a", 0x1E41},   {"?", 0x353F},     {"A-C-F1", 0x6800},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyWordFromName(c.name), c.key) << c.name;
  // Some of these are well formed, such as C-1 and S-1, and are still refused instead of falling
  // back to the plain key.
  for (const char* bad : {"F13", "Foo", "", "C-1", "A-?", "X-a", "ab", "S-1"})
    EXPECT_FALSE(KeyWordFromName(bad).has_value()) << bad;
}

TEST(ParseKeyScript, ReadsKeysTextWaitsAndShots) {
  std::string error;
  const auto steps = ParseKeyScript(
      "# set the range, then look\n"
      "<F1> <S-F10>\t\"a \\\"b\\\\\"  <wait 50>\r\n"
      "<shot screen1.png> <key 0x4400> <>> <C-q>  # quit\n",
      &error);
  ASSERT_TRUE(steps.has_value()) << error;
  using K = KeyScriptStep::Kind;
  // The quoted text gives five keys, one for each character after its escapes are resolved: a,
  // blank, quote, b, backslash. In <>> the first > is the key's name and the second closes it,
  // which gives 0x343E.
  const std::vector<KeyScriptStep> expected = {
      {K::kKey, 0x3B00, 0, {}}, {K::kKey, 0x5D00, 0, {}}, {K::kKey, 0x1E61, 0, {}},
      {K::kKey, 0x3920, 0, {}}, {K::kKey, 0x2822, 0, {}}, {K::kKey, 0x3062, 0, {}},
      {K::kKey, 0x2B5C, 0, {}}, {K::kWait, 0, 50, {}},    {K::kShot, 0, 0, "screen1.png"},
      {K::kKey, 0x4400, 0, {}}, {K::kKey, 0x343E, 0, {}}, {K::kKey, 0x1011, 0, {}},
  };
  EXPECT_EQ(*steps, expected);
}

// A key or a text must close on the line where it opens, so the closing sign on the next line does
// not help, and the error names the opening line.
TEST(ParseKeyScript, RejectsFaultsWithTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"<F1>\n<F13>", "line 2: unknown key <F13>"},
      {"<F1\n>", "line 1: unterminated <F1"},
      {"\n\n\"abc", "line 3: unterminated text"},
      {"\"a\nb\"", "line 1: unterminated text"},
      {"F1", "line 1: expected <key>, \"text\" or # comment, found F1"},
      {"<wait -1>", "line 1: unknown key <wait -1>"},
      {"<wait x>", "line 1: unknown key <wait x>"},
      {"<shot >", "line 1: unknown key <shot >"},
      {"\"\\n\"", "line 1: only \\\" and \\\\ may follow a backslash in text"},
      {"\"\xc3\xa9\"", "line 1: text holds a character no key types"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace pc
