/*
 * Builds the report of a numbered file error piece by piece in one small buffer and appends each
 * piece to the shared error text.
 */
#include "probe/jex_io_errors.h"

#include <cstdio>

#include "drivers/errors/jex_err_msg.h"

// Indexed by the error number less 1000, so 1003 picks "CORRUPTED FILE"; the order must follow the
// constants.
const char* const JEX_IO_ERR_MSG[5] = {"CANNOT OPEN FILE", "EMPTY FILE", "INVALID ENTRY",
                                       "CORRUPTED FILE", "DUPLICATED PROBE DEFINITION"};

void AddJexIOErrMsg(std::int16_t ErrNum, const char* FileName, const char* Line, const char* Msg) {
  JexErrNum = ErrNum;
  const bool known = ErrNum >= kJexCannotOpen && ErrNum <= kJexDuplicated;
  char work[100];
  std::snprintf(work, sizeof work, "\n\n*** JEX Error (%3d): %s", ErrNum,
                known ? JEX_IO_ERR_MSG[ErrNum - kJexCannotOpen] : "");
  // The text goes in as an argument, so a percent sign in a file name or line is not taken as a
  // format.
  AppendJexErrMsg("%s", work);
  if (FileName && FileName[0]) {
    std::snprintf(work, sizeof work, "\nFile: %s", FileName);
    AppendJexErrMsg("%s", work);
  }
  if (Line && Line[0]) {
    std::snprintf(work, sizeof work, "\nLine: %s", Line);
    AppendJexErrMsg("%s", work);
  }
  if (Msg && Msg[0]) {
    std::snprintf(work, sizeof work, "\n%s", Msg);
    AppendJexErrMsg("%s", work);
  }
}
