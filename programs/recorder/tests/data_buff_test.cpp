// The receive buffer with its synchronisation byte, and the prompt read that wants an OK.
#include "programs/recorder/lib/data_buff.h"

#include <gtest/gtest.h>

#include "programs/recorder/tests/recorder_fixture.h"

namespace recorder_test {
namespace {

// Takes an eight-byte receive buffer through fills and synchronisations, then tries a prompt read
// that must see an OK first. A fill appends behind the bytes held, as far as there is room.
// Synchronising moves a '#' to the front and drops what came before it, which makes room for the
// next fill.
TEST_F(RecorderTest, TheBufferFillsFromTheRingAndMovesToItsSynchronisationByte) {
  Open();
  DataBuffType b;
  ASSERT_EQ(InitDataBuff(&b, 1, '#', 8), 0);
  script().Send("ab#cd#efghij");
  pc::delay(50);
  EXPECT_EQ(FillDataBuff(&b), 8);  // room for eight
  EXPECT_EQ(FillDataBuff(&b), 8);  // full: the count held
  SyncDataBuff(&b, 0);
  EXPECT_EQ(b.BuffPtr, 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Data), 6), "#cd#ef");
  // Starting at 1 passes over the '#' already in front; the next one is at index 3, so three bytes
  // remain.
  SyncDataBuff(&b, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.Data), static_cast<std::size_t>(b.BuffPtr)), "#ef");
  // Three bytes are held, so five would fit, but the ring has only "ghij". Nread adds up the
  // fills, 8 + 4, whatever synchronising dropped.
  EXPECT_EQ(FillDataBuff(&b), 4);
  EXPECT_EQ(b.Nread, 12);
  SyncDataBuff(&b, 1);  // no other '#'
  EXPECT_EQ(b.BuffPtr, 0);
  CloseDataBuff(&b);
  EXPECT_EQ(b.Data, nullptr);
  EXPECT_EQ(InitDataBuff(&b, 1, '#', 0), 1);
  EXPECT_NE(Errors().find("Unsufficient memory\nFunction: InitDataBuffer"), std::string::npos);
}

TEST_F(RecorderTest, APromptReadThatWantsAnOkBeforeItsPrompt) {
  Open();
  // The O and the K must come in that order but need not touch: "xOyyKz>" passes and "KO>" does
  // not.
  struct Case {
    const char* text;
    int result;
    const char* entry;
  } cases[] = {
      {"xOyyKz>", 0, ""},
      {"OK>", 0, ""},
      {"KO>", 1, "Command not successful"},
      {"no>", 1, "Command not successful"},
      {"OK and no prompt", 1, "No prompt character received"},
  };
  for (const Case& c : cases) {
    ClearCommErrMsg();
    script().Send(c.text);
    EXPECT_EQ(GetSerialPromptAndCheckOK(1, 100, 0), c.result) << c.text;
    if (c.result) {
      EXPECT_NE(Errors().find(std::string(c.entry) + "\nFunction: GetSerialPromptAndCheckOK"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace recorder_test
