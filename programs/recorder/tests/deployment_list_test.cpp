// The pick list's lines and its cursor and page arithmetic.
#include "programs/recorder/lib/deployment_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ui/graphics/key_input.h"

namespace {

// Drives the pick list with key codes and reads back the page shown and the entry under the
// cursor. PickList owns the table that pl.fd points into, so the table has to live as long as the
// list is used. StartPickList sets the page and the cursor once Nfiles is known, and from then on
// PickListKey changes both and returns what the screen must redo. The last test builds its own
// list and checks the text of a line instead.
class PickList {
 public:
  // The table gets one entry more than n, with a negative n taken as 0, so fd points at a real
  // entry even for an empty or failed list. Nfiles keeps the n that was given.
  explicit PickList(int n) : table_(static_cast<std::size_t>(std::max(n, 0)) + 1) {
    pl.fd = table_.data();
    pl.Nfiles = static_cast<std::int16_t>(n);
    StartPickList(pl, cursor);
  }
  ListAction Key(int key) { return PickListKey(pl, cursor, key); }
  // Entries shown (1-based) and the entry under the cursor.
  int first() const { return pl.Idisp1 + 1; }
  int last() const { return pl.Idisp2 + 1; }
  // Idisp1 counts from 0 and Item is the row within the page: after End on 20 entries this is 5 +
  // 14 + 1 = 20.
  int at() const { return pl.Idisp1 + cursor.Item + 1; }

  FilePickListType pl;
  ListCursor cursor;

 private:
  std::vector<RecFileDescType> table_;
};

TEST(PickList, TwentyDeploymentsScrollByOneAndJumpToTheEnds) {
  PickList l(20);
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l.last(), 15);
  // Fourteen steps take the cursor from row 0 to row 14, the last of the fifteen rows; only the
  // next step has to move the page.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(l.Key(kKeyDown), ListAction::kNone);
  EXPECT_EQ(l.at(), 15);
  EXPECT_EQ(l.Key(kKeyDown), ListAction::kScrollUp);
  EXPECT_EQ(l.first(), 2);
  EXPECT_EQ(l.last(), 16);
  EXPECT_EQ(l.at(), 16);
  EXPECT_EQ(l.Key(kKeyEnd), ListAction::kRedraw);
  EXPECT_EQ(l.first(), 6);
  EXPECT_EQ(l.last(), 20);
  EXPECT_EQ(l.at(), 20);
  EXPECT_EQ(l.Key(kKeyDown), ListAction::kNone);
  EXPECT_EQ(l.at(), 20);
  EXPECT_EQ(l.Key(kKeyHome), ListAction::kRedraw);
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l.at(), 1);
  EXPECT_EQ(l.Key(kKeyUp), ListAction::kNone);
  EXPECT_EQ(l.at(), 1);
}

TEST(PickList, PagesOfTwentyAndOfTwentyNine) {
  PickList l(20);
  // The cursor goes 15 entries on, from 1 to 16. The page can move only 5, since the last full
  // page starts at 6, and the cursor's row takes the other 10.
  l.Key(kKeyPgDn);
  EXPECT_EQ(l.first(), 6);
  EXPECT_EQ(l.last(), 20);
  EXPECT_EQ(l.at(), 16);
  l.Key(kKeyPgDn);
  EXPECT_EQ(l.at(), 20);
  // Fifteen back from entry 20 is entry 5, which is index 4 in Ifile.
  l.Key(kKeyPgUp);
  EXPECT_EQ(l.first(), 1);
  EXPECT_EQ(l.last(), 15);
  EXPECT_EQ(l.at(), 5);
  EXPECT_EQ(l.pl.Ifile, 4);

  PickList m(29);
  m.Key(kKeyPgDn);
  EXPECT_EQ(m.first(), 15);
  EXPECT_EQ(m.last(), 29);
  EXPECT_EQ(m.at(), 16);
}

TEST(PickList, TenDeploymentsFitOnePage) {
  PickList l(10);
  l.Key(kKeyPgDn);
  EXPECT_EQ(l.at(), 10);
  EXPECT_EQ(l.first(), 1);
  l.Key(kKeyHome);
  l.Key(kKeyEnd);
  EXPECT_EQ(l.at(), 10);
  EXPECT_EQ(l.Key(kKeyDown), ListAction::kNone);
  EXPECT_EQ(l.at(), 10);
  l.Key(kKeyPgUp);  // the page cannot move: the cursor goes up by what it could not
  EXPECT_EQ(l.at(), 1);
}

TEST(PickList, SpaceMarksAndUnmarksTheEntryUnderTheCursor) {
  PickList l(5);
  l.Key(kKeyDown);
  EXPECT_EQ(l.Key(kKeyBlank), ListAction::kReprintRow);
  // Selected is indexed by the entry's place in the table, from 0, so entry 2 is mark 1.
  EXPECT_EQ(l.pl.Selected[1], 1);
  EXPECT_EQ(l.pl.Ifile, 1);
  EXPECT_EQ(l.at(), 2);
  l.Key(kKeyBlank);
  EXPECT_EQ(l.pl.Selected[1], 0);
}

TEST(PickList, AnEmptyOrFailedListMovesAndMarksNothing) {
  for (int n : {0, -1}) {
    PickList l(n);
    EXPECT_FALSE(RowHoldsEntry(l.pl, 0));
    for (int key : {kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn, kKeyHome, kKeyEnd, kKeyBlank}) {
      EXPECT_EQ(l.Key(key), ListAction::kNone) << key;
      EXPECT_EQ(l.cursor.Item, 0);
    }
    for (char s : l.pl.Selected) ASSERT_EQ(s, 0);
    // These keys do not depend on an entry, so they still give their actions. Key codes are
    // counted on from F1: plus 2 is F3, plus 7 is F8.
    EXPECT_EQ(l.Key(kKeyF1 + 2), ListAction::kRetrieve);
    EXPECT_EQ(l.Key(kKeyDel), ListAction::kFormat);
    EXPECT_EQ(l.Key(kKeyF1 + 7), ListAction::kTerminal);
    EXPECT_EQ(l.Key(kKeyEsc), ListAction::kExit);
  }
}

TEST(PickList, TheListLineFromTheEntryAndItsMark) {
  RecFileDescType table[2];
  std::strcpy(table[0].FileName, "DEP0001");
  table[0].FileSize = 123456;
  // The members run year, day, month, minute, hour, one that the line does not show, second; hence
  // 5, 3, 7, 14 and 9 print as 03/05 and 14:07:09.
  table[0].DateTime = {2024, 5, 3, 7, 14, 0, 9};
  // The name fills its 13 bytes without a NUL, so the line must stop reading at 13.
  std::memcpy(table[1].FileName, "NOTERMINATOR!", 13);
  table[1].FileSize = -1;
  table[1].DateTime = {444, -1, -1, -1, -1, -1, -1};  // a wrapped year, fields of 255
  FilePickListType pl;
  pl.fd = table;
  pl.Nfiles = 2;
  pl.Ifile = 0;
  const std::string line = MakeDeploymentPickLine(pl);
  EXPECT_EQ(line, "    DEP0001" + std::string(6, ' ') + "2024/03/05  14:07:09" + std::string(26, ' ') + "123456");
  EXPECT_EQ(line.size(), 69u);
  pl.Selected[0] = 1;
  EXPECT_EQ(MakeDeploymentPickLine(pl)[1], '\x10');
  pl.Ifile = 1;
  const std::string wild = MakeDeploymentPickLine(pl);
  EXPECT_LE(wild.size(), 78u);
  // The date starts at column 17 in both lines, as the year is padded to four places: 444 gets the
  // blank before it.
  EXPECT_EQ(wild.substr(0, 42), "    NOTERMINATOR! 444/255/255  255:255:255");
  pl.Ifile = 2;
  EXPECT_EQ(MakeDeploymentPickLine(pl), "");
}

}  // namespace
