// Readers of the text definition files: a line, one number per line, one word at a
// time. Files are read as DOS reads text: CR LF is one line end ('\n'), and Ctrl+Z
// (0x1A) ends the file, so files written on DOS and on Linux read alike. Open the
// stream in binary or text mode, it makes no difference on Linux.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// A definition file's line: at most 81 characters with its line end, plus the
// terminator.
constexpr std::size_t kTextLineSize = 82;

// Reads one line as fgets does in DOS text mode: at most size - 1 characters, up to and
// including the line end ('\n'; CR LF gives '\n', a lone CR stays), then a terminator.
// A longer line comes in pieces, one per call. False at the end of the file (or Ctrl+Z)
// or on a read error with nothing read, and when size < 2; buf is then unchanged.
bool ReadTextLine(std::FILE* fp, char* buf, std::size_t size);

// Read one line (ReadTextLine, kTextLineSize) and convert the number at its start, after
// blanks, as "%d" / "%g" would; what follows the number is ignored. 0 when a number was
// read and stored, else 1 with the target unchanged: at the end of the file, when the
// line does not begin with a number, and when the number does not fit the target
// (a 16-bit int; a finite 32-bit float). The line is consumed in any case.
int GetIntFp(std::FILE* Fp, std::int16_t* intptr);
int GetFloatFp(std::FILE* Fp, float* floatptr);

// Skips spaces (not tabs) at the start of sbuf, copies the word that follows into w
// (at most MaxNbytes characters; it ends at a space, '\n', '\r' or the end of sbuf),
// terminates it and converts it to upper case. w must hold MaxNbytes + 1 characters.
// Returns the index in sbuf of the first character not taken: the delimiter, the end,
// or the rest of a word longer than MaxNbytes. An empty w marks the end of the words.
int GetWord(const char* sbuf, char* w, int MaxNbytes);
