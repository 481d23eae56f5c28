// An information window: a pop-up window (ui/graphics/popup_window.h) with a title and
// up to two texts, which either waits for a given key and closes again, or stays open
// for the caller to close with CloseLastPopUpWindow.
#pragma once

#include <cstdint>

// Opens a pop-up window of `w` x `h` pixels centred on (x, y) (corners x -/+ w / 2 and
// y -/+ h / 2, each truncated), binds the window text output to it with its cursor
// erased and writes `Text1` and `Text2` (null: left out) as they are. With `Wait` not 0
// it then reads keys (GetKey) until one whose code is `KeyCode` comes, and closes the
// window. 0; 1 when the pop-up stack refuses the window: nothing is drawn, waited for or
// closed then (a close would take away a window of the caller's).
std::int16_t GetInfoWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, const char* Title,
                           const char* Text1, const char* Text2, std::int16_t Wait, std::int16_t KeyCode);
