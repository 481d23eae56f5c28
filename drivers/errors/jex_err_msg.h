// The system's error text: one buffer that the card driver, the probe control and the
// programs append to, and that a program prints when it gives up; and the number of the
// last file error. Callers clear the buffer at the start of each setup cycle.
#pragma once

#include <cstdint>

constexpr int kJexErrMsgSize = 1024;

// Always a terminated string: every append stops at kJexErrMsgSize - 1 characters.
extern char JexErrMsg[kJexErrMsgSize];
// The number of the last file error (1000 to 1004), set and cleared by the probe
// control's definition readers and by FDQ.
extern std::int16_t JexErrNum;

// Appends printf-formatted text to JexErrMsg, cut where the buffer ends. A buffer that
// was left without a terminator is cut at its last character first, never overrun.
void AppendJexErrMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearJexErrMsg();
