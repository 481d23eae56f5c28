// The error text: appends accumulate and stop at the buffer's end.
#include "drivers/errors/jex_err_msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(JexErrMsg, AppendsAccumulateUntilTheBufferIsFull) {
  ClearJexErrMsg();
  std::string all;
  // An entry is 52 characters, so 19 of them take 988 and the twentieth is cut after 35. The
  // remaining rounds check that a full buffer stays unchanged.
  for (int i = 0; i < 60; ++i) {
    AppendJexErrMsg("\n(%1d) Function: %s\n---Error: %s", i % 8, "GetKelPcACSData", "short count");
    all += "\n(" + std::to_string(i % 8) + ") Function: GetKelPcACSData\n---Error: short count";
    ASSERT_EQ(std::string(JexErrMsg), all.substr(0, kJexErrMsgSize - 1)) << i;
  }
  ASSERT_GT(all.size(), static_cast<std::size_t>(kJexErrMsgSize));
  AppendJexErrMsg("%s", "more");  // a full buffer takes nothing more
  EXPECT_EQ(std::strlen(JexErrMsg), static_cast<std::size_t>(kJexErrMsgSize - 1));
  ClearJexErrMsg();
  EXPECT_STREQ(JexErrMsg, "");
}

TEST(JexErrMsg, AnUnterminatedBufferIsCutNotOverrun) {
  // Filling all 1024 bytes leaves no terminator. The append then puts one in the last byte, which
  // leaves no room for the new text.
  std::memset(JexErrMsg, 'x', sizeof JexErrMsg);
  AppendJexErrMsg("%s", "Processor Test Failed");
  EXPECT_EQ(JexErrMsg[kJexErrMsgSize - 1], '\0');
  EXPECT_EQ(std::strlen(JexErrMsg), static_cast<std::size_t>(kJexErrMsgSize - 1));
  ClearJexErrMsg();
}

}  // namespace
