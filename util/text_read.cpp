/*
 * Turns the lines of a text stream into numbers and words. GetIntFp and GetFloatFp take one line
 * from ReadTextLine, let FindNumber mark the number in it and convert only that stretch. The
 * stream position carries over between calls, while GetWord works on a string in memory and leaves
 * it to the caller to advance by the returned index.
 */
#include "util/text_read.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kCtrlZ = 0x1A;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the number at the start of `s` (after white space) begins and ends, in the
// decimal forms that "%d" (integer) and "%g" (float) take. False when there is none.
bool FindNumber(const char* s, bool fraction, const char*& begin, const char*& end) {
  const char* p = s;
  while (IsSpace(*p)) ++p;
  begin = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (IsDigit(*p)) ++p;
  bool any = p != digits;
  if (fraction) {
    if (*p == '.') {
      const char* after = p + 1;
      while (IsDigit(*after)) ++after;
      // A point needs a digit on at least one side: "7." and ".5" pass, "-.e1" does not.
      any = any || after != p + 1;
      if (any) p = after;
    }
    if (any && (*p == 'e' || *p == 'E')) {
      const char* e = p + 1;
      if (*e == '+' || *e == '-') ++e;
      // Without a digit the exponent is left out, so "3e" ends after the 3.
      if (IsDigit(*e)) {
        while (IsDigit(*e)) ++e;
        p = e;
      }
    }
  }
  end = p;
  return any;
}

}  // namespace

bool ReadTextLine(std::FILE* fp, char* buf, std::size_t size) {
  if (size < 2) return false;
  std::size_t n = 0;
  while (n + 1 < size) {
    int c = std::getc(fp);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, fp);  // the end of the file for every later read too
      break;
    }
    if (c == '\r') {
      // Looking ahead before storing lets CR LF take one place in buf, even the last one.
      const int next = std::getc(fp);
      if (next == '\n')
        c = '\n';
      else if (next != EOF)
        std::ungetc(next, fp);
    }
    buf[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (n == 0) return false;
  buf[n] = '\0';
  return true;
}

int GetIntFp(std::FILE* Fp, std::int16_t* intptr) {
  char line[kTextLineSize];
  if (!ReadTextLine(Fp, line, sizeof line)) return 1;
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!FindNumber(line, false, begin, end)) return 1;
  // strtol sets errno only on failure, so an old ERANGE would reject a good number.
  errno = 0;
  const long v = std::strtol(std::string(begin, end).c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT16_MIN || v > INT16_MAX) return 1;
  *intptr = static_cast<std::int16_t>(v);
  return 0;
}

int GetFloatFp(std::FILE* Fp, float* floatptr) {
  char line[kTextLineSize];
  if (!ReadTextLine(Fp, line, sizeof line)) return 1;
  const char* begin = nullptr;
  const char* end = nullptr;
  if (!FindNumber(line, true, begin, end)) return 1;
  // The copy ends where FindNumber stopped; given the whole line, strtod would read "0x10" as 16
  // instead of 0.
  const double v = std::strtod(std::string(begin, end).c_str(), nullptr);
  // Tested as a double, because converting a value beyond float's range is undefined.
  if (!std::isfinite(v) || std::fabs(v) > 3.4028234663852886e38) return 1;
  *floatptr = static_cast<float>(v);
  return 0;
}

int GetWord(const char* sbuf, char* w, int MaxNbytes) {
  int i = 0;
  while (sbuf[i] == ' ') ++i;
  int n = 0;
  while (n < MaxNbytes && sbuf[i] != '\0' && sbuf[i] != ' ' && sbuf[i] != '\n' && sbuf[i] != '\r') {
    char c = sbuf[i++];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    w[n++] = c;
  }
  w[n] = '\0';
  return i;
}
