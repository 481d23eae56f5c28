/*
 * Opens a pop-up, draws its help and current entry, and turns keys into steps through the list.
 * Both ways of opening share MakeWindow and FillChoiceWindow; GetUserChoice then repeats GetChoice
 * until it answers something other than 1. SetChoice writes through the shared text window Twin,
 * so FillChoiceWindow binds that to the new pop-up before the first entry is shown.
 */
#include "ui/graphics/choice_window.h"

#include <cstdio>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "ui/graphics/key_input.h"
#include "ui/graphics/line_editor.h"
#include "ui/graphics/screen.h"
#include "ui/graphics/window_text.h"

namespace {

constexpr std::int16_t kChoiceRow = 2;
constexpr std::int16_t kHelpRow = 4;
constexpr int kChoiceBlanks = 33;
// The arrows of the PC character set.
constexpr char kRightArrow = '\x1A';
constexpr char kLeftArrow = '\x1B';

// Binds the text output to the opened window and writes its help and the entry.
void FillChoiceWindow(const PopUpWindowType* w, const char* const* List, std::int16_t Current) {
  SetWindowTextOutput(w);
  Wgotoxy(1, kHelpRow);
  Wprintf("     Use %c %c to Select Value", kRightArrow, kLeftArrow);
  Wsprintf("\nThen press ENTER to Effect Change");
  EraseWcursor();
  SetChoice(List, Current);
}

PopUpWindowType MakeWindow(const char* title, int x1, int y1, int x2, int y2) {
  PopUpWindowType w{};
  // A null title becomes an empty one, and a long title is cut to fit the array, terminator
  // included.
  std::snprintf(w.Title, sizeof w.Title, "%s", title != nullptr ? title : "");
  w.X1 = static_cast<std::int16_t>(x1);
  w.Y1 = static_cast<std::int16_t>(y1);
  w.X2 = static_cast<std::int16_t>(x2);
  w.Y2 = static_cast<std::int16_t>(y2);
  return w;
}

}  // namespace

void SetChoice(const char* const* List, std::int16_t index) {
  FullPort();
  // Font and justification are global state of the graphics library, so they are set again for
  // each entry in case other drawing changed them between keys.
  pc::settextstyle(Twin.Font, pc::HORIZ_DIR, Twin.CharSize);
  pc::settextjustify(pc::LEFT_TEXT, pc::BOTTOM_TEXT);
  Wgotoxy(1, kChoiceRow);
  // Wipes the previous entry, which would show at the sides of a shorter new one.
  char blanks[kChoiceBlanks + 1];
  std::memset(blanks, ' ', kChoiceBlanks);
  blanks[kChoiceBlanks] = '\0';
  Wsprintf(blanks);  // runs on into row 3 when the row is shorter
  const char* entry = List[index];
  // Columns count from 1: with nx 40, an entry of 5 characters starts at 35 / 2 + 1 = 18. An entry
  // longer than the row can give a column below 1, so it starts at column 1 instead.
  const int column = (Twin.nx - static_cast<int>(std::strlen(entry))) / 2 + 1;
  Wgotoxy(static_cast<std::int16_t>(column > 1 ? column : 1), kChoiceRow);
  SetNormalInputText();
  Wsprintf(entry);
  SetWindowText();
  EraseWcursor();
}

std::int16_t OpenMultiChoiceWindow(PopUpWindowType* w, std::int16_t x, std::int16_t y,
                                   const char* Title, const char* const* List,
                                   std::int16_t Current) {
  *w = MakeWindow(Title, x, y, x + kChoiceWindowWidth, y + kChoiceWindowHeight);
  if (PopUpWindow(w) != 0) return 1;
  FillChoiceWindow(w, List, Current);
  return 0;
}

std::int16_t GetChoice(std::int16_t key, std::int16_t* index, const char* const* List,
                       std::int16_t last) {
  switch (key) {
    case kKeyEnter:
      return 0;
    case kKeyEsc:
      return -1;
    // last is the highest index, not the number of entries: with last 4, Right goes from 4 to 0
    // and Left from 0 to 4.
    case kKeyRight:
      *index = *index >= last ? 0 : static_cast<std::int16_t>(*index + 1);
      SetChoice(List, *index);
      return 1;
    case kKeyLeft:
      *index = *index <= 0 ? last : static_cast<std::int16_t>(*index - 1);
      SetChoice(List, *index);
      return 1;
    default:
      return 1;
  }
}

std::int16_t GetUserChoice(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                           const char* Title, const char* const* List, std::int16_t MaxIndex,
                           std::int16_t Current) {
  PopUpWindowType w = MakeWindow(Title, X1, Y1, X2, Y2);
  if (PopUpWindow(&w) != 0) return -1;
  FillChoiceWindow(&w, List, Current);
  std::int16_t index = Current;
  std::int16_t answer = 1;
  while (answer == 1) {
    char c = 0;
    answer = GetChoice(GetKey(&c), &index, List, MaxIndex);
  }
  // Reached after Enter and Esc alike; the early return above skips it because no window was
  // opened.
  CloseLastPopUpWindow();
  return answer == 0 ? index : -1;
}
