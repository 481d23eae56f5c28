/*
 * Edits, searches and formats C strings in the caller's own buffers. Where a function takes a
 * buffer size, that size includes the terminator, so the result is cut to at most size - 1
 * characters. Searches return a zero-based position, or -1 when nothing is found or the pattern is
 * empty.
 */
#include "util/strings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int kRemoveCharKeep = 255;

std::size_t BoundedLength(const char* s, std::size_t size) {
  return size == 0 ? 0 : strnlen(s, size - 1);
}

}  // namespace

int ReplaceChar(char* s, char oldchar, char newchar, int nch) {
  int changed = 0;
  for (int i = 0; i < nch && s[i] != '\0'; ++i) {
    if (s[i] == oldchar) {
      s[i] = newchar;
      ++changed;
    }
  }
  return changed;
}

int RemoveChar(char* s, char c, std::size_t size) {
  if (size == 0) return 0;
  std::size_t len = BoundedLength(s, size);
  std::size_t kept = 0;
  // `kept` never passes i, so no character is overwritten before it is read; "a-b-c" without '-'
  // becomes "abc" and gives 3.
  for (std::size_t i = 0; i < len && kept < static_cast<std::size_t>(kRemoveCharKeep); ++i)
    if (s[i] != c) s[kept++] = s[i];
  s[kept] = '\0';
  return static_cast<int>(kept);
}

void FormatNumber(double r, int Ndigits, int Ndecimals, char* s, std::size_t size) {
  if (size == 0) return;
  std::snprintf(s, size, "%*.*f", Ndigits, Ndecimals, r);
}

std::int16_t MoveByte(const void* from_Ptr, void* to_Ptr, std::int16_t n) {
  const auto* from = static_cast<const unsigned char*>(from_Ptr);
  auto* to = static_cast<unsigned char*>(to_Ptr);
  // Ascending order matters when the areas overlap: a target one byte above the source repeats the
  // first byte throughout.
  for (std::int16_t i = 0; i < n; ++i) to[i] = from[i];
  return n;
}

int StrSearch(const char* s1, const char* s2) {
  std::string_view pattern(s1), text(s2);
  if (pattern.empty()) return -1;
  std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int StrReplace(char* s, const char* olds, const char* news, std::size_t size) {
  if (size == 0) return -1;
  std::string_view text(s, BoundedLength(s, size));
  std::string_view pattern(olds);
  if (pattern.empty()) return -1;
  std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return -1;
  std::size_t room = size - 1;  // characters the buffer holds before its terminator
  std::string_view replacement(news);
  std::size_t tail_from = at + pattern.size();
  std::size_t tail_len = text.size() - tail_from;
  // `at` is at most `room`, so the subtraction cannot wrap. With size 8, replacing "cd" in
  // "abcdef" by "WXYZ" leaves room for one tail character: "abWXYZe".
  std::size_t news_len = std::min(replacement.size(), room - at);
  std::size_t tail_to = at + news_len;
  std::size_t tail_keep = std::min(tail_len, room - tail_to);
  // The tail moves first (it may overlap its new place), then the replacement goes in.
  std::memmove(s + tail_to, s + tail_from, tail_keep);
  std::memcpy(s + at, replacement.data(), news_len);
  s[tail_to + tail_keep] = '\0';
  return static_cast<int>(at);
}
