// In-place editing of NUL-terminated strings, a forward byte copy and fixed-point number
// formatting. Nothing here keeps state or allocates. Every routine that writes into a
// caller's buffer is told the buffer's size (an array argument tells it by itself) and
// cuts its result to fit, terminator included; it never writes past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

// Within the first min(nch, strlen(s)) characters of `s`, every `oldchar` becomes
// `newchar`. Returns how many were changed; nch 0 or less changes nothing.
int ReplaceChar(char* s, char oldchar, char newchar, int nch);

// Removes every `c` from `s` in place and returns the new length. At most 255
// characters are kept (a longer remainder is cut there), and never more than the
// buffer of `size` bytes holds with its terminator; the result is always terminated.
// A string that is not terminated within `size` is taken as its first size-1 bytes.
int RemoveChar(char* s, char c, std::size_t size);
template <std::size_t N>
int RemoveChar(char (&s)[N], char c) {
  return RemoveChar(s, c, N);
}

// Prints `r` as "%<Ndigits>.<Ndecimals>f" would: fixed point, right-aligned in at least
// Ndigits characters, Ndecimals digits after the point, rounded. A result longer than
// the buffer is cut to size-1 characters; size 0 writes nothing.
void FormatNumber(double r, int Ndigits, int Ndecimals, char* s, std::size_t size);
template <std::size_t N>
void FormatNumber(double r, int Ndigits, int Ndecimals, char (&s)[N]) {
  FormatNumber(r, Ndigits, Ndecimals, s, N);
}

// Copies `n` bytes one at a time, first byte first; returns `n`. A count of 0 or less
// copies nothing. Overlapping areas come out right only when the destination lies
// before the source.
std::int16_t MoveByte(const void* from_Ptr, void* to_Ptr, std::int16_t n);

// The smallest index at which all of `s1` stands in `s2`, or -1. An empty `s1` is never
// found, nor one longer than `s2`.
int StrSearch(const char* s1, const char* s2);

// Replaces the first occurrence of `olds` in `s` by `news` and returns its index, or
// returns -1 and leaves `s` unchanged when there is none. A result that does not fit in
// the buffer of `size` bytes is cut to size-1 characters.
int StrReplace(char* s, const char* olds, const char* news, std::size_t size);
template <std::size_t N>
int StrReplace(char (&s)[N], const char* olds, const char* news) {
  return StrReplace(s, olds, news, N);
}
