/*
 * Collects failure reports as text in one global buffer. Both adding functions first check the
 * limit, then format an entry in a local buffer and hand it to Append, which cuts it to the room
 * left. The list stays terminated throughout.
 */
#include "programs/recorder/lib/comm_errors.h"

#include <cstdio>
#include <cstring>

char GlobalErrMsg[kGlobalErrMsgSize] = {};

const char* const COMM_ERR_MSG[5] = {"CANNOT WAKEUP SYSTEM", "CHARACTER ECHO NOT RECEIVED",
                                     "NO RESPONSE TO LAST COMMAND", "CORRUPTED SERIAL DATA",
                                     "LINE TOO LONG"};

namespace {

// With 800 characters held, 224 bytes remain, so 223 characters of a longer entry are kept.
void Append(const char* text) {
  const std::size_t used = std::strlen(GlobalErrMsg);
  std::snprintf(GlobalErrMsg + used, kGlobalErrMsgSize - used, "%s", text);
}

bool Full() { return std::strlen(GlobalErrMsg) > kGlobalErrMsgLimit; }

}  // namespace

void ClearCommErrMsg() { GlobalErrMsg[0] = '\0'; }

void AddCommErrMsg(int /*Port*/, const char* Fun, int ErrNum, const char* Msg) {
  if (Full()) return;
  char entry[kGlobalErrMsgSize];
  int n = 0;
  if (ErrNum >= kErrCannotWakeUp && ErrNum <= kErrLineTooLong) {
    n = std::snprintf(entry, sizeof entry, "\n\n*** COMM Error (%4d): %s\n%s", ErrNum,
                      COMM_ERR_MSG[ErrNum - kErrCannotWakeUp], Msg);
  } else {
    n = std::snprintf(entry, sizeof entry, "\n\n*** COMM Error (2000): %s", Msg);
  }
  // snprintf returns the length it wanted; had Msg filled the entry, the subtraction would wrap,
  // so the function line is then dropped.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof entry)
    std::snprintf(entry + n, sizeof entry - static_cast<std::size_t>(n), "\nFunction: %s", Fun);
  Append(entry);
}

void AddErrMsg(const char* Fun, const char* Msg) {
  if (Full()) return;
  char entry[kGlobalErrMsgSize];
  std::snprintf(entry, sizeof entry, "\n\n*** Error: %s\nFunction: %s", Msg, Fun);
  Append(entry);
}
