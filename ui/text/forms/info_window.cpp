/*
 * Opens a centred pop-up, makes it the target of the window text output and writes the texts
 * there. Wait decides who takes it off the pop-up stack again: the key loop here, once its key
 * arrives, or the caller.
 */
#include "ui/text/forms/info_window.h"

#include <cstdio>

#include "ui/graphics/key_input.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/window_text.h"

std::int16_t GetInfoWindow(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, const char* Title,
                           const char* Text1, const char* Text2, std::int16_t Wait, std::int16_t KeyCode) {
  PopUpWindowType win{};
  std::snprintf(win.Title, sizeof win.Title, "%s", Title != nullptr ? Title : "");
  // The sum is a double and the cast drops its fraction: x 320 and w 201 give 219.5 and 420.5, so
  // the corners are 219 and 420.
  win.X1 = static_cast<std::int16_t>(x - 0.5 * w);
  win.Y1 = static_cast<std::int16_t>(y - 0.5 * h);
  win.X2 = static_cast<std::int16_t>(x + 0.5 * w);
  win.Y2 = static_cast<std::int16_t>(y + 0.5 * h);
  if (PopUpWindow(&win) != 0) return 1;
  SetWindowTextOutput(&win);
  EraseWcursor();
  // The texts are shown as given: a '%' in them is a character, not a format.
  if (Text1 != nullptr) Wprintf("%s", Text1);
  if (Text2 != nullptr) Wprintf("%s", Text2);
  if (Wait != 0) {
    char c = 0;
    while (GetKey(&c) != KeyCode) {
    }
    CloseLastPopUpWindow();
  }
  return 0;
}
