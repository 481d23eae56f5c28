/*
 * Runs the screen on which the user picks recorder entries. CommandLoop lays out the windows,
 * reads the listing and hands over to DeploymentMenu, which turns each key into an action through
 * PickListKey, redraws the rows the action touches and moves the highlight. The entry table and
 * DepList are globals shared with the retrieval code. Rows are printed in window coordinates, so
 * DepTw has to be the console's window before a row is printed.
 */
#include "programs/recorder/lib/menu.h"

#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "programs/recorder/lib/dialogue.h"
#include "programs/recorder/lib/format_terminal.h"
#include "programs/recorder/lib/retrieval.h"
#include "programs/recorder/lib/text_screens.h"
#include "programs/recorder/lib/transfer.h"
#include "ui/graphics/key_input.h"

using namespace pc;

// Entry i belongs to the mark DepList.Selected[i]; RetrieveFiles relies on the two sharing one
// index.
RecFileDescType DeploymentDesc[kMaxDeployments];
int Ndeployments = 0;
FilePickListType DepList;
TextWindowType DepTw;
// The starting value 0 makes SysTypeExtension give ".JXR".
std::int16_t SysType = 0;

namespace {

TextWindowType g_main_screen;

// Reads the row's cells from the screen, replaces the attribute byte after each character and
// writes them back, so the text needs no reprint. Coordinates are absolute: in the list window (X
// 1, Y 5, Xsize 80) row 0 is screen row 6, columns 2 to 79. Black on light gray gives attribute
// 0x70. A row outside the frame is ignored.
void RecolourRow(TextWindowType* tw, int iline, int fg, int bg) {
  if (iline < 0 || iline >= tw->Ysize - 2) return;
  const int left = tw->X + 1;
  const int right = tw->X + tw->Xsize - 2;
  const int row = tw->Y + 1 + iline;
  std::uint8_t cells[2 * kConsoleColumns];
  if (!gettext(left, row, right, row, cells)) return;
  for (int i = 0; i <= right - left; ++i) cells[2 * i + 1] = static_cast<std::uint8_t>((bg << 4) | fg);
  puttext(left, row, right, row, cells);
}

// Entry `entry`'s line on inner row `row` in the list's text colours.
void PrintListLine(int row, int entry) {
  // The line is built from DepList's current entry, so Ifile is overwritten here; a caller that
  // still needs the old value must put it back.
  DepList.Ifile = static_cast<std::int16_t>(entry);
  textcolor(DepTw.TextColor);
  textbackground(DepTw.TextBackgroundColor);
  gotoxy(1, row + 1);
  clreol();
  cputs(MakeDeploymentPickLine(DepList).c_str());
}

// Idisp1 and Idisp2 are both inclusive. Afterwards Ifile stands on the last entry printed.
void PrintPage() {
  textcolor(DepTw.TextColor);
  textbackground(DepTw.TextBackgroundColor);
  clrscr();
  for (int e = DepList.Idisp1; e <= DepList.Idisp2; ++e) PrintListLine(e - DepList.Idisp1, e);
}

// A row below the end of a short list holds no entry and keeps its plain colours.
void Highlight(int row, bool on) {
  if (!RowHoldsEntry(DepList, row)) return;
  if (on) {
    ActivateLine(&DepTw, row);
  } else {
    DeActivateLine(&DepTw, row);
  }
}

void Header() {
  window(1, 1, kConsoleColumns, kConsoleRows);
  gotoxy(26, 2);
  textcolor(WHITE);
  textbackground(BLUE);
  cputs("  Connecting at: ");
  textcolor(YELLOW);
  textbackground(BLACK);
  cprintf("%ld Baud", static_cast<long>(RecorderBaudRate));

  const std::int32_t size = GlobalCardConfig.Size;
  // For a Size of 4194304 and 2 used blocks (131072 bytes) this gives 4063232, shown as 3.9 MB.
  const std::uint32_t free_bytes = static_cast<std::uint32_t>(size) - RecSpaceUsed;
  gotoxy(1, 4);
  textcolor(WHITE);
  textbackground(BLUE);
  cputs("  Recorder Size: ");
  textcolor(YELLOW);
  textbackground(BLACK);
  cprintf("%2.1f MB (%ld)", size / 1048576.0, static_cast<long>(size));
  textcolor(WHITE);
  textbackground(BLUE);
  cputs("  Bytes free: ");
  textcolor(YELLOW);
  textbackground(BLACK);
  cprintf("%2.1f MB (%ld)", free_bytes / 1048576.0, static_cast<long>(static_cast<std::int32_t>(free_bytes)));
  if (RecEntriesNotKept > 0) {
    gotoxy(2, 3);
    textcolor(YELLOW);
    textbackground(BLUE);
    cprintf("Only the first %d of %ld deployments are listed", kMaxDeployments,
            static_cast<long>(kMaxDeployments + RecEntriesNotKept));
  }
}

}  // namespace

void ActivateLine(TextWindowType* tw, int iline) {
  RecolourRow(tw, iline, tw->ActiveTextColor, tw->ActiveBackgroundColor);
}

void DeActivateLine(TextWindowType* tw, int iline) { RecolourRow(tw, iline, tw->TextColor, tw->TextBackgroundColor); }

// Each call starts in white, whatever the last one ended with: "@F3@ ---- Retrieve" prints F3 in
// yellow and the rest in white.
void PrintCommand(const char* cmd) {
  textbackground(BLUE);
  textcolor(WHITE);
  bool yellow = false;
  for (const char* p = cmd; *p != '\0'; ++p) {
    if (*p == '@') {
      yellow = !yellow;
      textcolor(yellow ? YELLOW : WHITE);
    } else {
      putch(static_cast<unsigned char>(*p));
    }
  }
}

// A failed listing gives -1, which goes into Nfiles too; a loop that runs while i is below Nfiles
// then does nothing.
void LoadRecorderContents() {
  Ndeployments = RecorderDir(DeploymentDesc, kMaxDeployments);
  DepList.Nfiles = static_cast<std::int16_t>(Ndeployments);
}

void DrawDeploymentPickList() {
  Header();
  OpenTextWindow(&DepTw, 0);
  SetWindow(&DepTw);
  ListCursor cursor;
  StartPickList(DepList, cursor);
  PrintPage();
  // PrintPage moved Ifile to the last printed entry, so it goes back to the first one, which is
  // highlighted next.
  DepList.Ifile = 0;
  DepList.Iptr = 0;
  Highlight(0, true);
}

int DeploymentMenu() {
  DrawDeploymentPickList();
  window(1, 1, kConsoleColumns, kConsoleRows);
  gotoxy(10, 22);
  PrintCommand("@ESCAPE@ ---- Exit program             @F3@ ---- Retrieve deployment");
  gotoxy(10, 23);
  PrintCommand("@DEL@ ------- Format recorder          @SPACE@ - Mark file");
  SetWindow(&DepTw);

  // This cursor is not the one DrawDeploymentPickList used, so it is set here to match the fresh
  // screen: row 0, with the last row limited by both the window and the list.
  ListCursor cursor;
  cursor.Item = 0;
  cursor.MaxItem = std::min(kListRows - 1, DepList.Nfiles - 1);
  int old_row = 0;
  Highlight(0, true);
  for (;;) {
    char c = 0;
    const int key = GetKey(&c);
    SetWindow(&DepTw);
    switch (PickListKey(DepList, cursor, key)) {
      case ListAction::kNone:
        break;
      case ListAction::kScrollDown:
        // Colours scroll along with the text, so the highlight is taken off before the rows move.
        Highlight(old_row, false);
        gotoxy(1, 1);
        ScrollDown();
        PrintListLine(0, DepList.Idisp1);
        break;
      case ListAction::kScrollUp:
        Highlight(old_row, false);
        ScrollUp(&DepTw);
        PrintListLine(kListRows - 1, DepList.Idisp2);
        break;
      case ListAction::kRedraw: {
        // PrintPage overwrites Ifile while printing; the entry chosen by the key is kept and put
        // back.
        const int ifile = DepList.Ifile;
        PrintPage();
        DepList.Ifile = static_cast<std::int16_t>(ifile);
        break;
      }
      case ListAction::kReprintRow:
        PrintListLine(cursor.Item, DepList.Ifile);
        break;
      case ListAction::kRetrieve:
        RetrieveDeployment();
        SetWindow(&DepTw);
        break;
      case ListAction::kFormat:
        // Only a result of 0 reads the listing again. The redraw highlights the first row, so
        // cursor and old_row return to 0 with it.
        if (FormatDisk() == 0) {
          LoadRecorderContents();
          DrawDeploymentPickList();
          cursor.Item = 0;
          cursor.MaxItem = std::min(kListRows - 1, DepList.Nfiles - 1);
          old_row = 0;
        }
        SetWindow(&DepTw);
        break;
      case ListAction::kTerminal:
        TerminalWindow();
        SetWindow(&DepTw);
        break;
      case ListAction::kExit:
        return -1;
    }
    // Off comes before on: when the row has not changed, the second call colours it again, also
    // after a reprint in plain colours.
    Highlight(old_row, false);
    Highlight(cursor.Item, true);
    old_row = cursor.Item;
  }
}

void CommandLoop() {
  window(1, 1, kConsoleColumns, kConsoleRows);
  textattr(LIGHTGRAY);
  clrscr();
  g_main_screen = MainScreenWindow();
  OpenTextWindow(&g_main_screen, 0);
  DepTw = ListWindow();
  // The list must point at the table and DepTw must be filled before DeploymentMenu draws from
  // them.
  DepList.fd = DeploymentDesc;
  window(1, 1, kConsoleColumns, kConsoleRows);
  gotoxy(2, 5);
  StdPrintf("Extracting Recorder Information. Please wait...");
  LoadRecorderContents();
  while (DeploymentMenu() != -1) {
  }
  window(1, 1, kConsoleColumns, kConsoleRows);
  textcolor(LIGHTGRAY);
  textbackground(BLACK);
}
