/*
 * Holds the state of the scrolling deployment list and formats its rows, without drawing anything.
 * StartPickList sets the window and cursor first; PickListKey then changes them for each key and
 * returns the action the caller has to carry out. Idisp1 and Idisp2 are the first and last entries
 * shown, and the cursor's Item is a row within that window, so the entry under it is Idisp1 +
 * Item.
 */
#include "programs/recorder/lib/deployment_list.h"

#include <algorithm>
#include <cstdio>

#include "ui/graphics/key_input.h"

namespace {

constexpr int kKeyF3 = kKeyF1 + 2;
constexpr int kKeyF8 = kKeyF1 + 7;

// Without the cast a negative field would be sign-extended, and -1 would print as 4294967295
// instead of 255.
unsigned Byte(std::int8_t v) { return static_cast<std::uint8_t>(v); }

int LastEntry(const FilePickListType& pl) { return pl.Nfiles - 1; }

int LastShown(const FilePickListType& pl, int first) { return std::min(first + kListRows - 1, LastEntry(pl)); }

}  // namespace

std::string MakeDateTimeStr1(const DateTimeType& dt) {
  char s[40];
  std::snprintf(s, sizeof s, "%4d/%02u/%02u  %02u:%02u:%02u", dt.year, Byte(dt.month), Byte(dt.day), Byte(dt.hour),
                Byte(dt.minute), Byte(dt.second));
  return s;
}

std::string MakeDeploymentPickLine(const FilePickListType& pl) {
  if (pl.fd == nullptr || pl.Ifile < 0 || pl.Ifile >= pl.Nfiles) return "";
  const RecFileDescType& d = pl.fd[pl.Ifile];
  char line[160];
  std::snprintf(line, sizeof line, "    %-13s%20s            %20ld", PrintableName(d.FileName).c_str(),
                MakeDateTimeStr1(d.DateTime).c_str(), static_cast<long>(d.FileSize));
  std::string s(line);
  // The mark replaces one of the four leading blanks, so the columns don't shift.
  if (pl.Selected[pl.Ifile]) s[1] = 16;
  if (s.size() > static_cast<std::size_t>(kListColumns - 1)) s.resize(kListColumns - 1);
  return s;
}

void StartPickList(FilePickListType& pl, ListCursor& cursor) {
  pl.Idisp1 = 0;
  // For an empty list this is -1, as is MaxItem, and RowHoldsEntry is then false for every row.
  pl.Idisp2 = static_cast<std::int16_t>(std::min(kListRows - 1, LastEntry(pl)));
  pl.Ifile = 0;
  pl.Iptr = 0;
  cursor.Item = 0;
  cursor.MaxItem = std::min(kListRows - 1, LastEntry(pl));
}

bool RowHoldsEntry(const FilePickListType& pl, int row) {
  return row >= 0 && row < kListRows && pl.Idisp1 + row <= LastEntry(pl);
}

ListAction PickListKey(FilePickListType& pl, ListCursor& c, int key) {
  switch (key) {
    case kKeyF3:
      return ListAction::kRetrieve;
    case kKeyDel:
      return ListAction::kFormat;
    case kKeyF8:
      return ListAction::kTerminal;
    case kKeyEsc:
      return ListAction::kExit;
    default:
      break;
  }
  if (pl.Nfiles <= 0) return ListAction::kNone;  // nothing to move over or mark

  int first = pl.Idisp1;
  int last = pl.Idisp2;
  int item = c.Item;
  ListAction action = ListAction::kNone;
  switch (key) {
    case kKeyUp:
      // At the top row the cursor stays and the window moves instead; at the first entry neither
      // moves and the action is kNone.
      if (--item < 0) {
        item = 0;
        if (first > 0) {
          --first;
          last = LastShown(pl, first);
          action = ListAction::kScrollDown;
        }
      }
      break;
    case kKeyDown:
      if (++item > c.MaxItem) {
        item = c.MaxItem;
        if (last < LastEntry(pl)) {
          ++first;
          last = first + kListRows - 1;
          action = ListAction::kScrollUp;
        }
      }
      break;
    case kKeyPgUp:
      first -= kListRows;
      if (first < 0) {
        // Rows the window could not move are taken off the cursor. Were kListRows 10, first 3 and
        // item 8 (entry 11) would give first -7, then item 1: entry 1, ten back.
        item = std::max(item + first, 0);
        first = 0;
      }
      last = LastShown(pl, first);
      action = ListAction::kRedraw;
      break;
    case kKeyPgDn:
      first += kListRows;
      last += kListRows;
      if (last > LastEntry(pl)) {
        // The overshoot goes to the cursor, so this must precede the reset of last. With 10 rows
        // and 25 entries, window 10 to 19 and item 2 (entry 12) overshoot by 5: item 7 in window
        // 15 to 24 is entry 22.
        item = std::min(item + (last - LastEntry(pl)), c.MaxItem);
        last = LastEntry(pl);
        first = std::max(last - (kListRows - 1), 0);
      }
      action = ListAction::kRedraw;
      break;
    case kKeyHome:
      item = 0;
      first = 0;
      last = LastShown(pl, 0);
      action = ListAction::kRedraw;
      break;
    case kKeyEnd:
      last = LastEntry(pl);
      first = std::max(last - (kListRows - 1), 0);
      item = c.MaxItem;
      action = ListAction::kRedraw;
      break;
    case kKeyBlank: {
      const int entry = first + item;
      if (entry < 0 || entry > LastEntry(pl)) return ListAction::kNone;
      pl.Ifile = static_cast<std::int16_t>(entry);
      pl.Selected[entry] = pl.Selected[entry] == 0 ? 1 : 0;
      return ListAction::kReprintRow;
    }
    default:
      return ListAction::kNone;
  }
  // The cursor never leaves the entries shown.
  item = std::clamp(item, 0, std::min(c.MaxItem, LastEntry(pl) - first));
  pl.Idisp1 = static_cast<std::int16_t>(first);
  pl.Idisp2 = static_cast<std::int16_t>(last);
  c.Item = item;
  // Of the moving keys only paging updates Ifile; after the others it may differ from the entry
  // under the cursor until the blank key sets it.
  if (key == kKeyPgUp || key == kKeyPgDn) pl.Ifile = static_cast<std::int16_t>(first + item);
  return action;
}
