// The parameter dialog: a modal pop-up that asks for one typed value (text, integer,
// real, file name) and insists on a valid answer, warning with a message on its last
// text row and a 200 ms tone of 3000 Hz, until the value lies in its range, the file
// exists or can be created, or the user gives up with Esc.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/graphics/popup_window.h"

// Parameter types of GetUserParam and what Value, Min and Max point to:
//   1 text                  Value char[ValueSize] receives it; Max: the default text
//   2 signed 8-bit integer  signed char; Min, Max signed char
//   3 signed 16-bit         int16; Min, Max int16
//   4 signed 32-bit         int32; Min, Max int32
//   5 real kept as float    float; Min, Max float
//   6 real kept as double   double; Min, Max double
//   7 an existing file      Value char[ValueSize]: on entry the extension (".JEX", or
//                           empty), on return the name with it; Max: the default name
//   8 a new file            as 7
enum ParamType : std::int16_t {
  kParamText = 1,
  kParamChar = 2,
  kParamInt16 = 3,
  kParamInt32 = 4,
  kParamFloat = 5,
  kParamDouble = 6,
  kParamExistingFile = 7,
  kParamNewFile = 8,
};

// The warnings.
inline constexpr const char* kInvalidValueWarning = "<INVALID VALUE. RE-ENTER>";
inline constexpr const char* kFileNotFoundWarning = "<FILE CANNOT BE FOUND. RE-ENTER>";
inline constexpr const char* kCannotCreateWarning = "<CANNOT CREATE FILE. RE-ENTER>";
inline constexpr unsigned kWarningToneHz = 3000;
inline constexpr unsigned kWarningToneMs = 200;

// Opens a window titled "Enter " + Name with the corners given, writes Text and, for
// numbers, the range ("Value must be between:" and the limits), and reads the value
// from a field as wide as the window's text grid (at most 79 cells for texts and names,
// 81 for numbers) two rows below. Invalid input warns and asks again: a number that is
// not a finite decimal or lies outside the limits (reals with a tolerance of 0.00001 of
// the limit) "<INVALID VALUE. RE-ENTER>"; a type 7 name that does not open
// "<FILE CANNOT BE FOUND. RE-ENTER>"; a type 8 name that cannot be created
// "<CANNOT CREATE FILE. RE-ENTER>".
//
// Type 8: blanks are removed from the name. An empty name gives 0 and an empty Value. A
// name whose directory entry exists (even a file the program may not read, or a
// directory) is shown in a second window "File Already Exists. Overwrite (Y/N)?" whose
// answer, "N" by default, must begin with Y or y, else the dialog is cancelled (1); a
// new name is proved by creating the file exclusively, and the empty file stays.
//
// ValueSize, added to the arguments: the bytes Value holds for types 1, 7 and 8, its
// terminator included (the user setup's file name: 40); numbers ignore it (pass 0). A
// text or a name with its extension that would not fit is refused with the invalid-value
// warning before anything is asked or created; a type 1 text is stored padded with
// blanks to the field's width as far as Value holds it.
//
// 0: the value is stored in Value. 1: Esc, a refused overwrite, or no window could be
// opened (nothing drawn); Value is unchanged. Also 1, with nothing done, for an unknown
// type or a text type with ValueSize 0.
std::int16_t GetUserParam(std::int16_t X1, std::int16_t Y1, std::int16_t X2, std::int16_t Y2,
                          std::int16_t Type, const char* Name, const char* Text, void* Value,
                          const void* Min, const void* Max, std::size_t ValueSize);

// Read a number from the input field of the bound window (empty at the start): 0 read
// into *v; 1 Esc; -1 not a number (*v unchanged). A field wider than 81 cells is
// narrowed to 81.
std::int16_t GetUserLong(std::int32_t* v);
std::int16_t GetUserDouble(double* v);

// Binds the text output to w (body colours), writes the message from column 1 of its
// last text row and sounds the warning tone.
void WarnBadPar(const PopUpWindowType* w, const char* message);
