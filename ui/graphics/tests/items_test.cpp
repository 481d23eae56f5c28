/*
 * Tests menu items and message boxes by drawing them and counting pixels of given colours in given
 * rectangles. InitMenuSystem comes before items are made, and FiniMenuSystem gives back the blocks
 * that MakeItem entered in MenuHeap. Selection and messages rest on shared state: LastSelectedItem
 * and LastMsg tell the next call what to restore or erase.
 */
#include <cstring>

#include "ui/graphics/items.h"
#include "ui/graphics/tests/toolkit_test_support.h"

namespace toolkit_testing {
namespace {

class ItemsTest : public ToolkitTest {
 protected:
  // The ten colours differ from each other and from the cleared background 0, so a colour count
  // identifies one part of an item. SetItemColor(0) comes after the assignments so that the normal
  // set it makes current has these values.
  void SetUp() override {
    ToolkitTest::SetUp();
    InitMenuSystem();
    ItemBorderColor = 4;
    ItemNameBackground = 7;
    ItemNameColor = 1;
    ItemValueBackground = 8;
    ItemValueColor = 14;
    HiItemBorderColor = 15;
    HiItemNameBackground = 2;
    HiItemNameColor = 3;
    HiItemValueBackground = 5;
    HiItemValueColor = 6;
    SetItemColor(0);
  }
  void TearDown() override {
    FiniMenuSystem();
    ToolkitTest::TearDown();
  }
};

// A name length of 0 is worked out as the text plus one, 5 for "Temp". At 8 pixels a character the
// value box's left edge is at 100 + 40 = 140 and the right border at 140 + 48 = 188, with the
// value area just inside them.
TEST_F(ItemsTest, GeometryAtBothSizes) {
  struct Case {
    std::int16_t size;
    int height, text_offset;
  };
  for (const Case c : {Case{1, 16, 5}, Case{0, 10, 2}}) {
    SetItemSize(c.size);
    ItemType item{};
    ASSERT_EQ(MakeItem(&item, "Temp", 100, 50, 0, 6, 1), 0);
    EXPECT_EQ(item.NameLength, 5);
    EXPECT_EQ(item.x1v, 141);
    EXPECT_EQ(item.y1v, 51);
    EXPECT_EQ(item.x2v, 100 + 40 + 48 - 1);
    EXPECT_EQ(item.y2v, 50 + c.height - 1);
    EXPECT_EQ(item.xv, 144);  // 4 pixels right of the value box
    EXPECT_EQ(item.yv, 50 + c.text_offset);

    Clear(0);
    std::strcpy(item.Value, "12.5");
    DrawItem(&item);
    const int bottom = 50 + c.height;
    // The outline of the whole item and the value box's left edge, in the border colour.
    EXPECT_EQ(Count(100, 50, 188, 50, 4), 89);
    EXPECT_EQ(Count(100, bottom, 188, bottom, 4), 89);
    EXPECT_EQ(Count(100, 50, 100, bottom, 4), c.height + 1);
    EXPECT_EQ(Count(140, 50, 140, bottom, 4), c.height + 1);
    EXPECT_EQ(Count(188, 50, 188, bottom, 4), c.height + 1);
    // Two full horizontal lines, and three verticals without their end pixels, which the
    // horizontals already count: 178 + 45 = 223 at height 16.
    EXPECT_EQ(Count(0, 0, 639, 479, 4), 2 * 89 + 3 * (c.height - 1));
    // Name and value texts start 4 pixels into their boxes, at the text offset.
    EXPECT_EQ(Count(101, 51, 103, bottom - 1, 1), 0);
    EXPECT_GT(Count(104, 50 + c.text_offset, 139, 50 + c.text_offset + 7, 1), 10);
    EXPECT_EQ(Count(101, 51, 139, 50 + c.text_offset - 1, 1), 0);
    EXPECT_GT(Count(144, 50 + c.text_offset, 187, 50 + c.text_offset + 7, 14), 10);
    EXPECT_EQ(Count(141, 51, 143, bottom - 1, 14), 0);
    EXPECT_EQ(Count(101, 51, 103, bottom - 1, 7), 3 * (c.height - 1));
    FiniMenuSystem();
  }
}

// The name takes one block. A value block is added only when the value length is above 0 and the
// last argument is 1; with 0, the caller's own Value pointer stays in place.
TEST_F(ItemsTest, MakeItemTakesOnlyTheBlocksItNeeds) {
  ItemType a{}, b{};
  ASSERT_EQ(MakeItem(&a, "Hello", 10, 10, 0, 0, 1), 0);
  EXPECT_EQ(a.NameLength, 6);
  EXPECT_EQ(a.Value, nullptr);
  EXPECT_EQ(a.ValueLength, 0);
  EXPECT_EQ(MenuHeap.Count, 1);
  char caller_text[11] = "caller";
  b.Value = caller_text;
  ASSERT_EQ(MakeItem(&b, "B", 10, 30, 8, 11, 0), 0);
  EXPECT_EQ(b.Value, caller_text);
  EXPECT_EQ(MenuHeap.Count, 2);
  FiniMenuSystem();
  EXPECT_EQ(MenuHeap.Count, 0);
  FiniMenuSystem();  // an empty table: nothing
  EXPECT_EQ(MenuHeap.Count, 0);
}

// Each item here takes a name and a value block, so 75 items fill the 150 entries. The refused
// item must leave the count unchanged.
TEST_F(ItemsTest, AFullBlockTableRefusesTheItem) {
  ItemType items[76]{};
  for (int i = 0; i < 75; ++i) ASSERT_EQ(MakeItem(&items[i], "x", 0, 0, 0, 2, 1), 0) << i;
  EXPECT_EQ(MenuHeap.Count, 150);
  EXPECT_EQ(MakeItem(&items[75], "x", 0, 0, 0, 2, 1), 1);
  EXPECT_EQ(MenuHeap.Count, 150);
}

TEST_F(ItemsTest, UpdateRepaintsOnlyTheCutValue) {
  SetItemSize(1);
  ItemType item{};
  ASSERT_EQ(MakeItem(&item, "Name", 100, 100, 6, 11, 1), 0);
  DrawItem(&item);
  const auto before = Pixels();
  UpdateItemValue(&item, "123456789012345");
  // The value length of 11 includes the NUL, so 10 characters are kept.
  EXPECT_STREQ(item.Value, "1234567890");
  EXPECT_EQ(DiffOutside(before, Pixels(), item.x1v, item.y1v, item.x2v, item.y2v), 0);
  EXPECT_GT(Count(item.x1v, item.y1v, item.x2v, item.y2v, 14), 40);

  ItemType bare{};
  ASSERT_EQ(MakeItem(&bare, "Title", 300, 300, 0, 0, 1), 0);
  DrawItem(&bare);
  const auto drawn = Pixels();
  UpdateItemValue(&bare, "anything");
  EXPECT_EQ(Pixels(), drawn);
}

TEST_F(ItemsTest, SelectingASecondItemReleasesTheFirst) {
  ItemType a{}, b{};
  ASSERT_EQ(MakeItem(&a, "A", 10, 10, 4, 4, 1), 0);
  ASSERT_EQ(MakeItem(&b, "B", 10, 40, 4, 4, 1), 0);
  ReleaseItem();  // nothing selected: nothing drawn
  EXPECT_EQ(Count(0, 0, 639, 479, 0), 640 * 480);
  // The sampled points are the item's top left corner, which is border, and a spot left of the
  // name text, which shows the name background.
  SelectItem(&a);
  EXPECT_EQ(At(10, 10), 15);
  EXPECT_EQ(At(12, 20), 2);
  SelectItem(&b);
  EXPECT_EQ(LastSelectedItem, &b);
  EXPECT_EQ(At(10, 10), 4);   // a in the normal colours again
  EXPECT_EQ(At(12, 20), 7);
  EXPECT_EQ(At(10, 40), 15);  // b highlighted
  EXPECT_EQ(At(12, 50), 2);
  EXPECT_EQ(ItemBcol, ItemBorderColor);  // the normal set is current afterwards
}

TEST_F(ItemsTest, MessagesReplaceEachOtherWhateverTheItemSize) {
  MsgBorderColor = 9;
  MsgBackground = 10;
  MsgColor = 11;
  MsgEraseColor = 12;
  for (const std::int16_t size : {1, 0}) {  // the message box does not follow the item size
    SCOPED_TRACE(size);
    // Each pass starts the menu system anew, since the first UpdateMsg must find no earlier
    // message to erase and the previous pass's MsgType objects are gone.
    InitMenuSystem();
    SetItemSize(size);
    Clear(0);
    MsgType first{}, second{};
    MakeMsg(&first, 320, 200, "12345678901234567890");
    MakeMsg(&second, 320, 300, "short");
    UpdateMsg(&first);  // nothing to erase yet
    EXPECT_EQ(Count(0, 0, 639, 479, 12), 0);
    // Twenty characters of 8 pixels are 160 wide; half of that plus a margin of 4 gives 84 on each
    // side of 320, so 169 columns with both ends.
    EXPECT_EQ(Count(236, 200, 404, 200, 9), 169);  // Xo - 84 .. Xo + 84
    EXPECT_EQ(Count(236, 200, 236, 216, 9), 17);   // rows Yo .. Yo + 16
    EXPECT_EQ(At(235, 208), 0);
    EXPECT_EQ(At(320, 217), 0);
    EXPECT_GT(Count(240, 205, 400, 212, 11), 50);  // text 4 right, 5 down
    EXPECT_EQ(Count(237, 201, 239, 215, 11), 0);
    UpdateMsg(&second);
    EXPECT_EQ(LastMsg, &second);
    // Showing the second message paints the whole box of the first, border included, in the erase
    // colour. The boxes lie 100 rows apart, so the new one does not cover the evidence.
    EXPECT_EQ(Count(236, 200, 404, 216, 12), 169 * 17);
    FiniMenuSystem();
  }
}

}  // namespace
}  // namespace toolkit_testing
