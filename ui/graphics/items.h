// Labelled value items and one-line messages on the graphics screen, measured in
// character cells of the default bitmap font (8 x 8 pixels). An item is a name box and
// a value box side by side; its value box can be redrawn alone, and one item at a time
// can be shown highlighted. A message is a boxed text centred on a point; one at a time
// is current and is erased when the next replaces it. Items and messages draw in
// whatever viewport is set (the whole screen wherever the suite uses them).
#pragma once

#include <cstdint>

// One labelled value item; the caller owns the record, MakeItem fills it.
struct ItemType {
  char* Name;   // heap copy made by MakeItem
  char* Value;  // own heap buffer of ValueLength characters, or the caller's text; null
                // when there is no value box
  std::int16_t Xo, Yo;                // top-left corner of the name box
  std::int16_t x1v, y1v, x2v, y2v;    // the value box's interior
  std::int16_t xv, yv;                // top-left of the value text
  std::int16_t NameLength;            // name box width in cells
  std::int16_t ValueLength;           // value box width in cells and value size with its
                                      // NUL; 0: no value box
};

// One message; the caller owns the record and the text.
struct MsgType {
  const char* Text;
  std::int16_t Xo;  // column of the box's horizontal centre
  std::int16_t Yo;  // row of the box's top
};

// Colour sets, which programs overwrite before they draw.
extern std::int16_t ItemBorderColor, ItemNameBackground, ItemNameColor, ItemValueBackground,
    ItemValueColor;
extern std::int16_t HiItemBorderColor, HiItemNameBackground, HiItemNameColor,
    HiItemValueBackground, HiItemValueColor;
extern std::int16_t MsgBorderColor, MsgColor, MsgBackground, MsgEraseColor;

// The current item colours (border, name text, name box, value box, value text), loaded
// by SetItemColor; every item drawing uses them.
extern std::int16_t ItemBcol, ItemNcol, ItemNback, ItemVback, ItemVcol;
// Box height in text heights, and the texts' offset in the box as a fraction of it.
extern float ItemHeight, ItemHeightOfs;
extern ItemType* LastSelectedItem;  // the highlighted item, or null
extern MsgType* LastMsg;            // the message on the screen, or null

// The heap blocks MakeItem took, freed together by FiniMenuSystem.
constexpr int kMenuHeapBlocks = 150;
struct MenuHeapType {
  std::int16_t Count;
  void* Block[kMenuHeapBlocks];
};
extern MenuHeapType MenuHeap;

// Size 1: boxes 2.0 text heights high, texts 0.35 down; any other: 1.3 and 0.2. Items
// keep the geometry of when they were made, while DrawItem takes the box height now set.
void SetItemSize(std::int16_t size);
// Forgets the selection, the message and the recorded blocks (not freed); size 1.
void InitMenuSystem();
// Frees every recorded block, last first.
void FiniMenuSystem();

// Fills `item`: a heap copy of `name`, a value buffer of `value_cells` characters when
// `own_buffer` is set (else Value stays as the caller set it), the position, NameLength
// (`name_cells`, or the name's length + 1 when 0) and the geometry. Returns 0, or 1 when
// a block cannot be had or the block table is full (the item is then incomplete and
// must not be drawn; blocks taken stay recorded).
std::int16_t MakeItem(ItemType* item, const char* name, std::int16_t x, std::int16_t y,
                      std::int16_t name_cells, std::int16_t value_cells, std::int16_t own_buffer);
// Both boxes, their outlines, the name and (with a value box) the value.
void DrawItem(ItemType* item);
// Copies at most ValueLength - 1 characters of `text` into Value and redraws the value;
// nothing for an item without a value box.
void UpdateItemValue(ItemType* item, const char* text);
// Repaints the value interior and the value text only.
void DrawItemValue(ItemType* item);
// Loads the current colours from the highlighted set (flag not 0) or the normal one.
void SetItemColor(std::int16_t highlight);
// Redraws the highlighted item in the current colours and forgets it.
void ReleaseItem();
// ReleaseItem, then draws `item` highlighted and makes it the selection; the current
// colours are the normal set afterwards.
void SelectItem(ItemType* item);

void MakeMsg(MsgType* msg, std::int16_t x, std::int16_t y, const char* text);
// The box of (length + 1) cells centred on Xo, two text heights from Yo, with the text.
void ShowMsg(MsgType* msg);
// Fills the message's box in MsgEraseColor.
void EraseMsg(MsgType* msg);
// Erases the current message (with its current text), shows `msg` and makes it current.
void UpdateMsg(MsgType* msg);
