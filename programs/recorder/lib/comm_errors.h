// The dialogue's error list: one text of at most 1024 characters that collects an entry
// per failure, numbered (2000 to 2004) or given by text alone. Nothing shows it; it is
// kept for whoever looks at memory.
#pragma once

#include <cstddef>

constexpr std::size_t kGlobalErrMsgSize = 1024;
// No entry is added once the list holds more than this.
constexpr std::size_t kGlobalErrMsgLimit = 800;

extern char GlobalErrMsg[kGlobalErrMsgSize];

// The texts of the numbered errors, by number - 2000.
extern const char* const COMM_ERR_MSG[5];
constexpr int kErrCannotWakeUp = 2000;
constexpr int kErrNoEcho = 2001;
constexpr int kErrNoResponse = 2002;  // never used
constexpr int kErrCorrupted = 2003;
constexpr int kErrLineTooLong = 2004;

// Empties the list.
void ClearCommErrMsg();

// Appends "\n\n*** COMM Error (%4d): %s\n%s" (number, its text, Msg) for ErrNum 2000 to
// 2004, or "\n\n*** COMM Error (2000): %s" with Msg for 0, then "\nFunction: %s" with
// Fun; nothing once the list holds more than 800 characters. An entry never runs past
// the list's end. `Port` is not used.
void AddCommErrMsg(int Port, const char* Fun, int ErrNum, const char* Msg);
// Appends "\n\n*** Error: %s\nFunction: %s" (Msg, Fun) under the same limit.
void AddErrMsg(const char* Fun, const char* Msg);
