// The file error entry: its parts, its work area and the end of the error buffer.
#include "probe/jex_io_errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "drivers/errors/jex_err_msg.h"

namespace {

TEST(JexIOErrMsg, PartsAppearOnlyWhenGiven) {
  ClearJexErrMsg();
  AddJexIOErrMsg(1001, "JEXFILE.DEF", "", "");
  // An empty argument drops its part, label included. The line text brings its own newline, hence
  // the blank line before the message in the expected text.
  AddJexIOErrMsg(1002, "", "D SIZE 99\n", "Wrong Data file size. Must be 100 or more (kbytes) ");
  EXPECT_STREQ(JexErrMsg,
               "\n\n*** JEX Error (1001): EMPTY FILE\nFile: JEXFILE.DEF"
               "\n\n*** JEX Error (1002): INVALID ENTRY\nLine: D SIZE 99\n"
               "\nWrong Data file size. Must be 100 or more (kbytes) ");
  EXPECT_EQ(JexErrNum, 1002);
}

TEST(JexIOErrMsg, PiecesAreCutToTheWorkAreaAndTheBufferEnd) {
  ClearJexErrMsg();
  const std::string long_msg(150, 'm');
  AddJexIOErrMsg(1003, "", "", long_msg.c_str());
  // The buffer was just cleared, so it is the work area that cuts the 150 characters to 98.
  EXPECT_EQ(std::string(JexErrMsg), "\n\n*** JEX Error (1003): CORRUPTED FILE\n" + std::string(98, 'm'));
  // Enough entries to overrun the buffer: the text stops one short of its size, leaving room for
  // the NUL.
  for (int i = 0; i < 40; ++i) AddJexIOErrMsg(1000, "JEXPROBE.DEF", "PROBE 0 A.CNF\n", "in file: JEXPROBE.DEF");
  EXPECT_EQ(std::strlen(JexErrMsg), static_cast<std::size_t>(kJexErrMsgSize - 1));
}

}  // namespace
