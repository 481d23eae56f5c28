#include "drivers/errors/jex_err_msg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

char JexErrMsg[kJexErrMsgSize];
std::int16_t JexErrNum = 0;

void ClearJexErrMsg() { JexErrMsg[0] = '\0'; }

void AppendJexErrMsg(const char* format, ...) {
  const std::size_t used = strnlen(JexErrMsg, kJexErrMsgSize - 1);
  JexErrMsg[used] = '\0';
  va_list args;
  va_start(args, format);
  // vsnprintf cuts at the end of the buffer and always terminates.
  std::vsnprintf(JexErrMsg + used, kJexErrMsgSize - used, format, args);
  va_end(args);
}
