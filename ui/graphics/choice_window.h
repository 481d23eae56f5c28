// Choice windows: a pop-up that shows one entry of a list of texts, centred on its
// second text row in the input colours, and steps through the list with Left and Right
// (wrapping round at both ends). GetUserChoice runs one modally; a program that reads
// its own keys opens one with OpenMultiChoiceWindow, passes each key to GetChoice until
// it answers 0 (Enter) or -1 (Esc), then closes it with CloseLastPopUpWindow. The window
// must be the top pop-up while it is in use.
#pragma once

#include <cstdint>

#include "ui/graphics/popup_window.h"

// The window of OpenMultiChoiceWindow: 280 x 90 pixels from its top-left corner.
constexpr std::int16_t kChoiceWindowWidth = 280;
constexpr std::int16_t kChoiceWindowHeight = 90;

// Shows List[index] centred on row 2 of the bound window (Twin) in the input colours,
// over 33 blanks in the body colours; ends in the body colours with the cursor erased.
void SetChoice(const char* const* List, std::int16_t index);

// Fills w (Title, corners (x, y) and (x + 280, y + 90)), opens it, writes the key help
// on rows 4 and 5 and shows List[Current]. 0 opened; 1 the window was refused (nothing
// drawn: the caller must not use GetChoice or close it then).
std::int16_t OpenMultiChoiceWindow(PopUpWindowType* w, std::int16_t x, std::int16_t y,
                                   const char* Title, const char* const* List,
                                   std::int16_t Current);

// One key of a choice: Enter 0, Esc -1; Right and Left step *index through 0..last with
// wrap-around and show the new entry, 1; any other key 1 with nothing changed.
std::int16_t GetChoice(std::int16_t key, std::int16_t* index, const char* const* List,
                       std::int16_t last);

// A modal choice in a window with the caller's corners: the index chosen with Enter, or
// -1 on Esc (also when the window cannot be opened; nothing is drawn then).
std::int16_t GetUserChoice(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                           const char* Title, const char* const* List, std::int16_t MaxIndex,
                           std::int16_t Current);
