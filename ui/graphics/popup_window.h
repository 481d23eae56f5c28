// Pop-up windows over the graphics screen: framed windows with a title bar and a
// shadow, stacked at most ten deep, the last opened closed first. The pixels under each
// window (shadow included) are kept in one 40,000-byte save area as horizontal strips,
// each copied through a 2,200-byte strip buffer with the library's image save and
// restore; closing a window puts them back exactly.
//
// Save-area layout, little-endian: per strip a header of three int32 (image size in
// bytes, x, y of the strip's top-left corner) and the image as getimage stores it; the
// strips of one window end with a header whose size is -1. The windows' data lie one
// behind the other; PopUpWindowSaveStack[k] is where the data of the window at depth k
// begin (entry 0 is always 0). A window whose pixels do not fit what the windows beneath
// left free is refused, and so is a strip whose image would not fit the strip buffer
// (a very narrow, very tall rectangle): nothing is drawn then and the stack is unchanged.
#pragma once

#include <cstdint>

// One pop-up window, filled by its caller. The shadow lies outside the corners, to the
// right and below.
struct PopUpWindowType {
  char Title[80];       // NUL-terminated, centred in the title bar
  std::int16_t X1, Y1;  // top-left corner
  std::int16_t X2, Y2;  // bottom-right corner, inclusive
};

// Colours of the pop-up windows, which programs overwrite before they open windows.
extern std::int16_t PWFrameColor;          // window face and the three title lines (15)
extern std::int16_t PWShadowColor;         // shadow (0)
extern std::int16_t PWTitleColor;          // title text (15)
extern std::int16_t PWTitleBackground;     // title bar (0)
extern std::int16_t PWTextColor;           // body text (0)
extern std::int16_t PWTextBackground;      // body (15)
extern std::int16_t PWUserTextColor;       // input fields and the current choice (15)
extern std::int16_t PWUserTextBackground;  // their background (0)
extern std::int16_t PWCursorColor;         // text cursor (15)
extern std::int16_t PWShadowSize;          // shadow width in pixels (10)

constexpr std::int32_t kPopUpSaveAreaBytes = 40000;
constexpr std::int32_t kPopUpStripBufferBytes = 2200;
constexpr std::int16_t kPopUpMaxWindows = 10;
constexpr std::int32_t kPopUpStripHeaderBytes = 12;

// The save machinery.
extern std::uint8_t* PopUpWindowSaveArea;        // kPopUpSaveAreaBytes, or null
extern std::int32_t PopUpWindowSaveAreaPtr;      // position in the save area
extern std::uint8_t* PopUpWindowSaveBuffer;      // kPopUpStripBufferBytes, or null
extern std::int32_t PopUpWindowSaveStack[kPopUpMaxWindows];
extern std::int16_t PopUpWindowSaveStackPtr;     // windows open, 0 to 10

// Empties the stack and takes the strip buffer and the save area from the heap (a second
// call keeps the blocks it already has). 0, or 1 when a block cannot be had (a strip
// buffer already taken stays taken).
std::int16_t InitPopUpWindows();
// Empties the stack and gives both blocks back. 0.
std::int16_t FiniPopUpWindows();

// Saves what the window and its shadow cover and draws the window. 0 opened; 1 refused
// (ten windows open, no save area, the pixels do not fit, a strip too large for the
// strip buffer): nothing is drawn and the stack is unchanged.
std::int16_t PopUpWindow(PopUpWindowType* w);
// Puts back the pixels under the top window. 0 closed; 1 nothing open (nothing
// changes), or saved data that cannot be restored (the window is off the stack all the
// same; what could not be restored stays on the screen).
std::int16_t CloseLastPopUpWindow();
// Draws the window, shadow, face, title bar and body, on the whole screen as viewport.
void DrawPopUpWindow(const PopUpWindowType* w);

// Stores the rectangle (corners inclusive) at the save-area position in strips of about
// 2,100 image bytes. The count of bytes stored (headers included), or -1 when the save
// area is full, a strip's image would not fit the strip buffer, or the corners are out
// of order; what was stored up to then is left behind and overwritten by the next save.
std::int32_t SaveScreenFrame(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Puts back the strips stored at the save-area position: 0 done; 1 a strip header with
// a size over the strip buffer, or an image whose size disagrees with its header; -1 the
// data ran short.
std::int16_t RestoreScreenFrame();

// Copies n bytes to / from the save area at its position, advancing it, and stops at the
// area's end; returns the count copied (0 without a save area).
std::int16_t SaveArea(const void* bytes, std::int16_t n);
std::int16_t RetrieveArea(void* buffer, std::int16_t n);
// Sets the position when 0 <= p < 40,000 and returns it; otherwise -1 and no change.
std::int32_t LSeekArea(std::int32_t p);
