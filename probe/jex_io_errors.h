// The numbered errors of the definition and configuration files (1000 to 1004) and the
// entry that reports one in the error text JexErrMsg.
#pragma once

#include <cstdint>

constexpr std::int16_t kJexCannotOpen = 1000;     // "CANNOT OPEN FILE"
constexpr std::int16_t kJexEmptyFile = 1001;      // "EMPTY FILE"
constexpr std::int16_t kJexInvalidEntry = 1002;   // "INVALID ENTRY"
constexpr std::int16_t kJexCorrupted = 1003;      // "CORRUPTED FILE"
constexpr std::int16_t kJexDuplicated = 1004;     // "DUPLICATED PROBE DEFINITION"

// The texts of the numbers 1000 to 1004.
extern const char* const JEX_IO_ERR_MSG[5];

// Keeps ErrNum in JexErrNum and appends to JexErrMsg: two line ends, "*** JEX Error (",
// the number at least three wide, "): " and its text; then, each only when not empty, a
// line end and "File: " FileName, a line end and "Line: " Line (the line as read, its
// line end included), and a line end and Msg. Each piece is formed in a 100-character
// work area (a longer one is cut there); the append stops at the end of JexErrMsg.
void AddJexIOErrMsg(std::int16_t ErrNum, const char* FileName, const char* Line, const char* Msg);
