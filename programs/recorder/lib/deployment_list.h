// The deployment pick list without its screen: the list lines, and the cursor and page
// arithmetic of its keys as a state machine whose actions the menu carries out.
//
// Keys (the window shows 15 entries, Idisp1 to Idisp2; the cursor is on row Item, the
// entry Idisp1 + Item):
//   Up     row up; from the first row the page moves up one entry   -> kScrollDown
//   Down   row down; from the last row the page moves down one      -> kScrollUp
//   PgUp   the page 15 entries up, the cursor kept in place        -> kRedraw
//   PgDn   the page 15 entries down, at most to the last entry     -> kRedraw
//   Home   first page, first row                                   -> kRedraw
//   End    last page, last row                                     -> kRedraw
//   Space  the entry under the cursor marked or unmarked           -> kReprintRow
//   F3 retrieve, Del format, F8 terminal, Esc leave; other keys nothing.
// With no entries (a count of 0, or -1 for a failed listing) no key moves, marks or
// highlights anything.
#pragma once

#include <cstdint>
#include <string>

#include "programs/recorder/lib/transfer_codec.h"

constexpr int kMaxDeployments = 512;
constexpr int kListRows = 15;     // inner rows of the list window
constexpr int kListColumns = 78;  // inner columns

struct FilePickListType {
  std::int16_t Iptr = 0;    // row highlighted when the list is drawn
  std::int16_t Ifile = 0;   // the entry a line is made for, or that was last marked
  std::int16_t Idisp1 = 0;  // first entry shown
  std::int16_t Idisp2 = 0;  // last entry shown
  const RecFileDescType* fd = nullptr;
  std::int16_t Nfiles = 0;
  char Selected[kMaxDeployments] = {};
};

// "%4d/%02d/%02d  %02d:%02d:%02d" with year, month, day, hour, minute, second: 20
// characters for a four-digit year; fields as the wire gave them (bytes 0 to 255, the
// year as a 16-bit number) in at most 28.
std::string MakeDateTimeStr1(const DateTimeType& dt);

// The list line of entry pl.Ifile: "    %-13s%20s            %20ld" (name, time written,
// size), the mark (character 16) in its second place when the entry is marked; cut at
// 77 characters, so that a line never reaches the window's last column (which would
// wrap and scroll). An entry outside the table gives an empty line.
std::string MakeDeploymentPickLine(const FilePickListType& pl);

// The cursor of the menu's key loop.
struct ListCursor {
  int Item = 0;     // row, 0-based
  int MaxItem = 0;  // the last row that holds an entry
};

enum class ListAction {
  kNone,
  kScrollDown,  // un-highlight, scroll the window down one line, print entry Idisp1 on row 0
  kScrollUp,    // un-highlight, scroll up one line, print entry Idisp2 on the last row
  kRedraw,      // clear the window, print entries Idisp1 to Idisp2
  kReprintRow,  // print entry Ifile on row Item again
  kRetrieve,
  kFormat,
  kTerminal,
  kExit,
};

// The first page and the cursor on row 0, as the list is drawn.
void StartPickList(FilePickListType& pl, ListCursor& cursor);
// Acts on GetKey code `key`; the cursor and the page change, the menu does the rest.
ListAction PickListKey(FilePickListType& pl, ListCursor& cursor, int key);
// True when row `row` of the window shows an entry (and may be highlighted).
bool RowHoldsEntry(const FilePickListType& pl, int row);
