/*
 * Draws labelled value items and boxed messages, working out positions from the size of one
 * character cell. An item gets its heap blocks, value interior and value text position once, when
 * it is made, and later drawing reuses them with whatever colours were loaded last. Highlighting
 * relies on that: the colours are switched, the item is drawn and the normal set is put back, so
 * the next release repaints the old item normally. The block table must be initialised before
 * items are made.
 */
#include "ui/graphics/items.h"

#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"

std::int16_t ItemBorderColor = 4, ItemNameBackground = 7, ItemNameColor = 0,
             ItemValueBackground = 0, ItemValueColor = 14;
std::int16_t HiItemBorderColor = 15, HiItemNameBackground = 2, HiItemNameColor = 0,
             HiItemValueBackground = 4, HiItemValueColor = 15;
std::int16_t MsgBorderColor = 7, MsgColor = 7, MsgBackground = 0, MsgEraseColor = 1;

// All are 0 until SetItemColor runs, so a program that draws items without selecting one first
// must call it.
std::int16_t ItemBcol = 0, ItemNcol = 0, ItemNback = 0, ItemVback = 0, ItemVcol = 0;
float ItemHeight = 2.0f, ItemHeightOfs = 0.35f;
ItemType* LastSelectedItem = nullptr;
MsgType* LastMsg = nullptr;
MenuHeapType MenuHeap{};

namespace {

struct Cell {
  std::int16_t w, h;
};

// Selects the default font, horizontal, size 1, left/top, and measures "M".
Cell MeasureCell() {
  pc::settextstyle(pc::DEFAULT_FONT, pc::HORIZ_DIR, 1);
  pc::settextjustify(pc::LEFT_TEXT, pc::TOP_TEXT);
  return {static_cast<std::int16_t>(pc::textwidth("M")),
          static_cast<std::int16_t>(pc::textheight("M"))};
}

std::int16_t Trunc16(float v) { return static_cast<std::int16_t>(v); }

std::int16_t BoxHeight(const Cell& c) { return Trunc16(static_cast<float>(c.h) * ItemHeight); }

std::int16_t ValueLeft(const ItemType* item, const Cell& c) {
  return static_cast<std::int16_t>(item->Xo + item->NameLength * c.w);
}

void* TakeBlock(std::size_t bytes) {
  if (MenuHeap.Count >= kMenuHeapBlocks) return nullptr;
  void* p = std::malloc(bytes);
  if (p != nullptr) MenuHeap.Block[MenuHeap.Count++] = p;
  return p;
}

void Fill(int color, int x1, int y1, int x2, int y2) {
  pc::setfillstyle(pc::SOLID_FILL, color);
  pc::bar(x1, y1, x2, y2);
}

void Outline(int color, int x1, int y1, int x2, int y2) {
  pc::setlinestyle(pc::SOLID_LINE, 0, pc::NORM_WIDTH);
  pc::setcolor(color);
  pc::rectangle(x1, y1, x2, y2);
}

struct MsgBox {
  int x1, y1, x2, y2;
  Cell cell;
};

// Half the width goes to each side of Xo. With 8-pixel cells "OK" counts as 3 cells, half is 12,
// and the box runs from Xo - 12 to Xo + 12; the extra cell becomes half a cell of margin at each
// end.
MsgBox MessageBox(const MsgType* msg) {
  const Cell c = MeasureCell();
  const auto h = Trunc16(static_cast<float>(c.h) * 2.0f);
  const auto n = static_cast<std::int16_t>(std::strlen(msg->Text) + 1);
  const auto half = static_cast<std::int16_t>((n * c.w) / 2);
  return {msg->Xo - half, msg->Yo, msg->Xo + half, msg->Yo + h, c};
}

}  // namespace

void SetItemSize(std::int16_t size) {
  if (size == 1) {
    ItemHeight = 2.0f;
    ItemHeightOfs = 0.35f;
  } else {
    ItemHeight = 1.3f;
    ItemHeightOfs = 0.2f;
  }
}

void InitMenuSystem() {
  LastSelectedItem = nullptr;
  LastMsg = nullptr;
  MenuHeap.Count = 0;
  SetItemSize(1);
}

// Names and own value buffers live in these blocks, so no item made before may be drawn or updated
// afterwards.
void FiniMenuSystem() {
  while (MenuHeap.Count > 0) {
    --MenuHeap.Count;
    std::free(MenuHeap.Block[MenuHeap.Count]);
    MenuHeap.Block[MenuHeap.Count] = nullptr;
  }
}

std::int16_t MakeItem(ItemType* item, const char* name, std::int16_t x, std::int16_t y,
                      std::int16_t name_cells, std::int16_t value_cells, std::int16_t own_buffer) {
  const std::size_t name_length = std::strlen(name);
  auto* name_copy = static_cast<char*>(TakeBlock(name_length + 1));
  if (name_copy == nullptr) return 1;
  item->Name = name_copy;
  bool own_value = false;
  if (value_cells < 1) {
    item->Value = nullptr;
    item->ValueLength = 0;
  } else {
    // Without an own buffer the caller must have set Value, with room for value_cells characters
    // if UpdateItemValue is to write there.
    if (own_buffer != 0) {
      auto* value = static_cast<char*>(TakeBlock(static_cast<std::size_t>(value_cells)));
      if (value == nullptr) return 1;
      item->Value = value;
      own_value = true;
    }
    item->ValueLength = value_cells;
  }
  std::memcpy(item->Name, name, name_length + 1);
  if (own_value) item->Value[0] = '\0';
  item->Xo = x;
  item->Yo = y;
  item->NameLength = name_cells != 0 ? name_cells : static_cast<std::int16_t>(name_length + 1);

  const Cell c = MeasureCell();
  const std::int16_t h = BoxHeight(c);
  const std::int16_t left = ValueLeft(item, c);
  const auto right = static_cast<std::int16_t>(left + item->ValueLength * c.w);
  // The interior stays one pixel inside the outline, so DrawItemValue can repaint it without
  // touching the border.
  item->x1v = static_cast<std::int16_t>(left + 1);
  item->y1v = static_cast<std::int16_t>(y + 1);
  item->x2v = static_cast<std::int16_t>(right - 1);
  item->y2v = static_cast<std::int16_t>(y + h - 1);
  item->xv = Trunc16(static_cast<float>(left) + 0.5f * static_cast<float>(c.w));
  // At size 1 with 8-pixel text the box is 16 high, so 0.35 * 16 = 5.6 and the text starts 5 rows
  // below y.
  item->yv = Trunc16(static_cast<float>(y) + ItemHeightOfs * static_cast<float>(h));
  return 0;
}

void DrawItem(ItemType* item) {
  const Cell c = MeasureCell();
  const std::int16_t h = BoxHeight(c);
  const int left = ValueLeft(item, c);
  const int right = left + item->ValueLength * c.w;
  const int bottom = item->Yo + h;
  Fill(ItemNback, item->Xo, item->Yo, left, bottom);
  Fill(ItemVback, left, item->Yo, right, bottom);
  // Outlines come after the fills, which would otherwise paint over them; the first also draws the
  // line between name and value.
  Outline(ItemBcol, left, item->Yo, right, bottom);
  Outline(ItemBcol, item->Xo, item->Yo, right, bottom);
  pc::setcolor(ItemNcol);
  pc::outtextxy(Trunc16(static_cast<float>(item->Xo) + 0.5f * static_cast<float>(c.w)),
                Trunc16(static_cast<float>(item->Yo) + ItemHeightOfs * static_cast<float>(h)),
                item->Name);
  if (item->ValueLength != 0 && item->Value != nullptr) {
    pc::setcolor(ItemVcol);
    pc::outtextxy(item->xv, item->yv, item->Value);
  }
}

void UpdateItemValue(ItemType* item, const char* text) {
  if (item->ValueLength == 0) return;
  const auto room = static_cast<std::size_t>(item->ValueLength - 1);
  const std::size_t n = strnlen(text, room);
  std::memcpy(item->Value, text, n);
  // Clears the rest including the last byte, which keeps Value terminated: with ValueLength 5 and
  // "ab", n is 2 and 3 zero bytes follow.
  std::memset(item->Value + n, 0, room - n + 1);
  DrawItemValue(item);
}

void DrawItemValue(ItemType* item) {
  // Called for the font and justification it sets; the size is not needed because the geometry is
  // stored.
  MeasureCell();
  Fill(ItemVback, item->x1v, item->y1v, item->x2v, item->y2v);
  if (item->Value == nullptr) return;
  pc::setcolor(ItemVcol);
  pc::outtextxy(item->xv, item->yv, item->Value);
}

void SetItemColor(std::int16_t highlight) {
  if (highlight != 0) {
    ItemBcol = HiItemBorderColor;
    ItemNcol = HiItemNameColor;
    ItemNback = HiItemNameBackground;
    ItemVback = HiItemValueBackground;
    ItemVcol = HiItemValueColor;
  } else {
    ItemBcol = ItemBorderColor;
    ItemNcol = ItemNameColor;
    ItemNback = ItemNameBackground;
    ItemVback = ItemValueBackground;
    ItemVcol = ItemValueColor;
  }
}

void ReleaseItem() {
  if (LastSelectedItem == nullptr) return;
  DrawItem(LastSelectedItem);
  LastSelectedItem = nullptr;
}

void SelectItem(ItemType* item) {
  // The previous item is redrawn before the colours change, so it takes the normal set left by the
  // last call.
  ReleaseItem();
  SetItemColor(1);
  DrawItem(item);
  SetItemColor(0);
  LastSelectedItem = item;
}

void MakeMsg(MsgType* msg, std::int16_t x, std::int16_t y, const char* text) {
  msg->Text = text;
  msg->Xo = x;
  msg->Yo = y;
}

void ShowMsg(MsgType* msg) {
  const MsgBox b = MessageBox(msg);
  Fill(MsgBackground, b.x1, b.y1, b.x2, b.y2);
  Outline(MsgBorderColor, b.x1, b.y1, b.x2, b.y2);
  pc::setcolor(MsgColor);
  const auto h = static_cast<float>(b.y2 - b.y1);
  pc::outtextxy(Trunc16(static_cast<float>(b.x1) + 0.5f * static_cast<float>(b.cell.w)),
                Trunc16(static_cast<float>(msg->Yo) + 0.35f * h), msg->Text);
}

// The box is measured again from Text, which must still have the length it had when shown for the
// whole old box to be covered.
void EraseMsg(MsgType* msg) {
  const MsgBox b = MessageBox(msg);
  Fill(MsgEraseColor, b.x1, b.y1, b.x2, b.y2);
}

void UpdateMsg(MsgType* msg) {
  if (LastMsg != nullptr) EraseMsg(LastMsg);
  ShowMsg(msg);
  LastMsg = msg;
}
