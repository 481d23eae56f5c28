/*
 * Asks for one parameter in a pop-up window and hands it back only when it is acceptable. The
 * dialog reads limits or a default by type, prints the prompt, then loops: the line editor fills a
 * local buffer, the entry is checked against limits, length or the file system, and a result of -1
 * warns and asks again. Value is written after an accepted Enter and left alone on Esc. The text
 * calls share the Twin window, so the whole window must be bound again before the input field is
 * narrowed for another try.
 */
#include "ui/graphics/param_dialog.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos_path.h"
#include "platform/io.h"
#include "platform/speaker.h"
#include "ui/graphics/dialog_numbers.h"
#include "ui/graphics/file_exists.h"
#include "ui/graphics/key_input.h"
#include "ui/graphics/line_editor.h"
#include "ui/graphics/window_text.h"
#include "util/files.h"

namespace {

// The dialog's working buffers, terminators included.
constexpr std::size_t kTextBuffer = 80;     // a text or name as typed
constexpr std::size_t kNewNameBuffer = 60;  // a type 8 name with its extension
constexpr std::size_t kExtensionBuffer = 6;
constexpr std::size_t kNumberBuffer = 82;
constexpr std::int16_t kTextCells = kTextBuffer - 1;
constexpr std::int16_t kNumberCells = kNumberBuffer - 1;
constexpr std::int16_t kAnswerCells = 3;
constexpr const char* kRangeText = "Value must be between:";
constexpr const char* kOverwriteTitle = "File Already Exists. Overwrite (Y/N)?";

// Reads the number field into `buffer` and parses it; 0, 1 (Esc) or -1.
template <typename T, typename Parse>
std::int16_t GetUserNumber(T* v, Parse parse) {
  char buffer[kNumberBuffer] = {};
  // The editor writes nx characters and a terminator, so 81 cells is the most that the 82-byte
  // buffer holds.
  if (Twin.nx > kNumberCells) Twin.nx = kNumberCells;
  if (GetUserString(buffer) != 0) return 1;
  T value{};
  if (!parse(buffer, &value)) return -1;
  *v = value;
  return 0;
}

void CopyText(char* to, std::size_t size, const char* from) {
  if (size == 0) return;
  std::snprintf(to, size, "%s", from != nullptr ? from : "");
}

std::size_t TrimmedLength(const char* s) {
  std::size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

bool IsTextType(std::int16_t type) {
  return type == kParamText || type == kParamExistingFile || type == kParamNewFile;
}

// Asks in a second window whether the existing file `name` may be overwritten: true only
// for an answer, given with Enter, that begins with Y or y. False as well when the window
// cannot be opened.
bool AgreeToOverwrite(std::int16_t X1, std::int16_t X2, std::int16_t Y2, std::int16_t input_row,
                      const char* name) {
  PopUpWindowType question{};
  CopyText(question.Title, sizeof question.Title, kOverwriteTitle);
  // Sits across the bottom edge of the dialog, shifted 50 to the right: X1 100, X2 500 and Y2 300
  // give 150 to 550 and 270 to 330.
  question.X1 = static_cast<std::int16_t>(X1 + 50);
  question.Y1 = static_cast<std::int16_t>(Y2 - 30);
  question.X2 = static_cast<std::int16_t>(X2 + 50);
  question.Y2 = static_cast<std::int16_t>(Y2 + 30);
  if (PopUpWindow(&question) != 0) return false;
  SetWindowTextOutput(&question);
  Wsprintf("File: ");
  Wsprintf(name);
  SetWindowTextInput(1, input_row, kAnswerCells);
  // Enter alone takes this default and so refuses.
  char answer[kTextBuffer] = "N";
  const std::int16_t edit = GetUserString(answer);
  // Lets a Y typed after blanks count, since only the first character is looked at.
  RemoveSpaces(answer);
  CloseLastPopUpWindow();
  return edit == 0 && (answer[0] == 'Y' || answer[0] == 'y');
}

// Proves a new name by creating the file, exclusively so that nothing is truncated; the
// empty file stays.
bool CreateEmptyFile(const char* name) {
  const std::string path = pc::ResolveDosPath(name);
  // If the file has appeared since the check for it, O_EXCL makes this fail and the user is warned
  // instead.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

std::int16_t GetUserLong(std::int32_t* v) { return GetUserNumber(v, ParseDialogLong); }

std::int16_t GetUserDouble(double* v) { return GetUserNumber(v, ParseDialogDouble); }

void WarnBadPar(const PopUpWindowType* w, const char* message) {
  // In the dialog's loop Twin is still narrowed to the input field; binding the window again makes
  // ny its last row and lets the next SetWindowTextInput start from the full grid.
  SetWindowTextOutput(w);
  Wgotoxy(1, Twin.ny);
  Wsprintf(message);
  pc::sound(kWarningToneHz);
  pc::delay(kWarningToneMs);
  pc::nosound();
}

// Max holds the default text for the text and file types, and Value brings in the extension for
// the file types. Returns 0 with Value set, or 1 on Esc, a refused overwrite, bad arguments or no
// window.
std::int16_t GetUserParam(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                          std::int16_t Type, const char* Name, const char* Text, void* Value,
                          const void* Min, const void* Max, std::size_t ValueSize) {
  if (Type < kParamText || Type > kParamNewFile) return 1;
  if (IsTextType(Type) && ValueSize == 0) return 1;

  PopUpWindowType w{};
  std::snprintf(w.Title, sizeof w.Title, "Enter %s", Name != nullptr ? Name : "");
  w.X1 = X1;
  w.Y1 = Y1;
  w.X2 = X2;
  w.Y2 = Y2;
  if (PopUpWindow(&w) != 0) return 1;
  SetWindowTextOutput(&w);
  if (Text != nullptr) Wsprintf(Text);

  std::int32_t lmin = 0, lmax = 0;
  double dmin = 0.0, dmax = 0.0;
  char extension[kExtensionBuffer] = {};
  // Min and Max must point to values of exactly the chosen type; numbers need both, while Min goes
  // unread for texts and files.
  switch (Type) {
    case kParamChar:
      lmin = *static_cast<const signed char*>(Min);
      lmax = *static_cast<const signed char*>(Max);
      break;
    case kParamInt16:
      lmin = *static_cast<const std::int16_t*>(Min);
      lmax = *static_cast<const std::int16_t*>(Max);
      break;
    case kParamInt32:
      lmin = *static_cast<const std::int32_t*>(Min);
      lmax = *static_cast<const std::int32_t*>(Max);
      break;
    case kParamFloat:
      dmin = *static_cast<const float*>(Min);
      dmax = *static_cast<const float*>(Max);
      break;
    case kParamDouble:
      dmin = *static_cast<const double*>(Min);
      dmax = *static_cast<const double*>(Max);
      break;
    case kParamExistingFile:
    case kParamNewFile:
      CopyText(extension, sizeof extension, static_cast<const char*>(Value));
      break;
    default:
      break;
  }
  const double lower = RealLowerBound(dmin);
  const double upper = RealUpperBound(dmax);

  const bool integer = Type >= kParamChar && Type <= kParamInt32;
  const bool real = Type == kParamFloat || Type == kParamDouble;
  if (integer) {
    Wprintf("\n\n%s", kRangeText);
    Wprintf("\n%ld and %ld", static_cast<long>(lmin), static_cast<long>(lmax));
  } else if (real) {
    Wsprintf(kRangeText);
    Wprintf("\n%g and %g", dmin, dmax);
  }

  // Read while Twin still covers the window: a cursor left on row 4 puts the field on row 6.
  const std::int16_t input_row = static_cast<std::int16_t>(Twin.y + 2);
  const std::int16_t cells = std::min(Twin.nx, integer || real ? kNumberCells : kTextCells);
  // What a text may hold with its terminator: the caller's Value, and for a new file's
  // name with its extension the dialog's own buffer.
  const std::size_t capacity =
      std::min(ValueSize, Type == kParamNewFile ? kNewNameBuffer : kTextBuffer);

  std::int16_t result = 0;
  std::int32_t number = 0;
  double real_number = 0.0;
  char text[kTextBuffer] = {};
  for (;;) {
    SetWindowTextInput(1, input_row, cells);
    const char* warning = kInvalidValueWarning;
    if (integer) {
      result = GetUserLong(&number);
      if (result == 0 && (number < lmin || number > lmax)) result = -1;
    } else if (real) {
      result = GetUserDouble(&real_number);
      if (result == 0 && (real_number < lower || real_number > upper)) result = -1;
    } else {
      // Reloaded on each try, so a rejected entry gives way to the original default.
      CopyText(text, sizeof text, static_cast<const char*>(Max));
      result = GetUserString(text);
      if (Type == kParamText) {
        // The padding blanks do not count: with a ValueSize of 10, 9 characters plus blanks pass,
        // and CopyText later cuts only blanks.
        if (result == 0 && TrimmedLength(text) >= capacity) result = -1;
      } else if (result == 0) {
        RemoveSpaces(text);
        if (Type == kParamNewFile && text[0] == '\0') break;  // no file: an empty Value
        // Equality fails too, because of the terminator. For a new file with ample ValueSize, 56
        // characters and a 4-character extension make 60 and are refused; 55 pass.
        if (std::strlen(text) + std::strlen(extension) >= capacity) {
          result = -1;
        } else {
          std::strcat(text, extension);
          if (Type == kParamExistingFile) {
            if (FileExists(text) == 0) {
              warning = kFileNotFoundWarning;
              result = -1;
            }
          } else if (FileAlreadyExists(text) != 0) {
            // Refusal ends the dialog like Esc instead of asking for another name.
            if (!AgreeToOverwrite(X1, X2, Y2, input_row, text)) result = 1;
          } else if (!CreateEmptyFile(text)) {
            warning = kCannotCreateWarning;
            result = -1;
          }
        }
      }
    }
    if (result >= 0) break;
    WarnBadPar(&w, warning);
  }

  if (result == 0) {
    switch (Type) {
      case kParamText:
      case kParamExistingFile:
      case kParamNewFile:
        CopyText(static_cast<char*>(Value), ValueSize, text);
        break;
      // The range check ran against limits of this same type, so the narrowing loses nothing.
      case kParamChar:
        *static_cast<signed char*>(Value) = static_cast<signed char>(number);
        break;
      case kParamInt16:
        *static_cast<std::int16_t*>(Value) = static_cast<std::int16_t>(number);
        break;
      case kParamInt32:
        *static_cast<std::int32_t*>(Value) = number;
        break;
      case kParamFloat:
        *static_cast<float*>(Value) = static_cast<float>(real_number);
        break;
      case kParamDouble:
        *static_cast<double*>(Value) = real_number;
        break;
      default:
        break;
    }
  }
  CloseLastPopUpWindow();
  return result;
}
