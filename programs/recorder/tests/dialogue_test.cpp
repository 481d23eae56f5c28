// The dialogue with the instrument's command interpreter: commands and their echo,
// replies, the prompt, the wake-up banner, the version, the error list, the log.
#include <gtest/gtest.h>

#include <cctype>

#include "programs/recorder/tests/recorder_fixture.h"

namespace recorder_test {
namespace {

// Plays the instrument's side from a script and checks what the PC's serial routines send, accept
// and report. A command goes out one character at a time against its echo, then comes the line
// feed, then the reply line and, when asked for, the prompt. A routine that fails adds an entry to
// a common error list and its caller may add another, so one fault can leave several. The error
// list, LastSerialCmd, BadEepromConf, FpLog and the port outlive a single call, so the tests clear
// or set them between cases.
TEST_F(RecorderTest, AReplyMustBeginWithOkOrTheWholeWordDefault) {
  Open();
  // Case counts and so does the first position: "OKAY then" passes because only its beginning is
  // compared, while " OK" fails on its leading blank.
  struct Case {
    const char* reply;
    int result;
  } cases[] = {
      {"OK\r\n", 0},           {"OKAY then\r\n", 0}, {"Default\r\n", 0}, {"Defaults kept\r\n", 0},
      {"ok\r\n", 1},           {"Defaul\r\n", 1},    {"ERROR\r\n", 1},   {" OK\r\n", 1},
  };
  for (const Case& c : cases) {
    ClearCommErrMsg();
    ReplyToCommands(c.reply);
    EXPECT_EQ(SendSerialCmd(1, "bdir", 0, 0), c.result) << c.reply;
    if (c.result == 1) {
      EXPECT_NE(Errors().find("Invalid Command\nFunction: SendSerialCmd"), std::string::npos) << Errors();
    }
    ResetCommPort(1);
  }
  EXPECT_STREQ(LastSerialCmd, "bdir");
}

TEST_F(RecorderTest, AReplyLongerThanItsLimitLeavesTheRestForThePromptRead) {
  Open();
  const std::string reply = "OK" + std::string(88, 'x') + "\r\n";  // 92 characters
  ReplyToCommands(reply + "\r\n>");
  EXPECT_EQ(SendSerialCmd(1, "Cmd", 1, 0), 0) << Errors();
  // Without the prompt read the rest waits in the receive ring.
  ReplyToCommands(reply + "\r\n>");
  EXPECT_EQ(SendSerialCmd(1, "Cmd", 0, 0), 0);
  pc::delay(200);
  char rest[128];
  // The reply line read stops after 82 of the 92 characters; the 10 left and the three of "\r\n>"
  // make 13.
  EXPECT_EQ(ReadComm(1, rest, sizeof rest), 92 - 82 + 3);
}

TEST_F(RecorderTest, AWrongEchoStopsTheCommandAtThatCharacter) {
  Open();
  // The 'b' comes back as sent, so 'D' follows; that returns as 'd', and 'I' and 'R' stay unsent.
  script().transform = [](std::uint8_t b) { return static_cast<std::uint8_t>(std::tolower(b)); };
  EXPECT_EQ(SendSerialCmd(1, "bDIR", 0, 0), 1);
  pc::delay(100);
  EXPECT_EQ(script().received, "bD");  // nothing after the character that came back wrong
  EXPECT_NE(Errors().find("Wrong echoed character. Sent D and received d\nFunction: SendSerialBuff"),
            std::string::npos);
  EXPECT_NE(Errors().find("*** COMM Error (2000): \nFunction: SendSerialCmd"), std::string::npos);
}

TEST_F(RecorderTest, AMissingEchoOrLineFeedOrReplyEachFailWithItsEntries) {
  Open();
  script().echo = false;
  EXPECT_EQ(SendSerialActionCmd(1, "Ver", 0), 1);
  EXPECT_NE(Errors().find("(2001): CHARACTER ECHO NOT RECEIVED\n\nFunction: SendSerialBuff"), std::string::npos);
  EXPECT_EQ(Screen().substr(0, 1), "1");  // the digit of the failed step

  ClearCommErrMsg();
  script().echo = true;
  script().line_feed = false;
  EXPECT_EQ(SendSerialActionCmd(1, "Ver", 0), 1);
  EXPECT_NE(Errors().find("(2004): LINE TOO LONG\n\nFunction: GetSerialLine"), std::string::npos);
  EXPECT_NE(Errors().find("No LF received after command line\nFunction: SendSerialActionCmd"), std::string::npos);
  // The screen still shows the 1 of the first failure; the missing line feed adds the 2 of its own
  // step.
  EXPECT_EQ(Screen().substr(0, 2), "12");

  ClearCommErrMsg();
  script().line_feed = true;
  EXPECT_EQ(SendSerialCmd(1, "Ver", 0, 0), 1);  // echo and line feed, then no reply line
  EXPECT_NE(Errors().find("No response to last command\nFunction: SendSerialCmd"), std::string::npos);
}

TEST_F(RecorderTest, ACommandLongerThan39CharactersIsRefusedAndNothingSent) {
  Open();
  ReplyToCommands("OK\r\n");
  const std::string ok(39, 'x');
  EXPECT_EQ(SendSerialCmd(1, ok.c_str(), 0, 0), 0);
  const std::string too_long(40, 'x');
  // Emptied after the command that went through, so that an empty record below proves that neither
  // refused command sent a character.
  script().received.clear();
  EXPECT_EQ(SendSerialCmd(1, too_long.c_str(), 0, 0), 1);
  EXPECT_EQ(SendSerialActionCmd(1, too_long.c_str(), 0), 1);
  pc::delay(50);
  EXPECT_EQ(script().received, "");
  // A refused command does not replace the last one, so the text is still the 39 characters sent
  // before.
  EXPECT_STREQ(LastSerialCmd, ok.c_str());
}

TEST_F(RecorderTest, TheWakeUpBannerIsReadToItsPromptAndLookedAtForErrors) {
  Open();
  // The limit is 500 characters with the prompt among them: 499 and '>' pass, 500 without it fail.
  // The word "error" is found in either case of its letters.
  struct Case {
    std::string banner;
    int result;
    int bad_eeprom;
  } cases[] = {
      {"\r\nHello\r\n>", 0, 0},
      {"\r\nEEPROM eRrOr in block 3\r\n>", 0, 1},
      {std::string(499, 'x') + ">", 0, 0},
      {"Error" + std::string(495, 'x'), 1, 1},           // 500 without a prompt: fails, still examined
      {"ERROR and then silence", 1, 0},                  // stops before its prompt: not examined
  };
  for (const Case& c : cases) {
    ClearCommErrMsg();
    // Neither 0 nor 1, so that the value found afterwards must have been written by this wake-up,
    // even in the case that stops early.
    BadEepromConf = 7;
    script().on_break_end = [&] { script().Send(c.banner); };
    EXPECT_EQ(WakeUpSystem(1, 1), c.result) << c.banner.substr(0, 20);
    EXPECT_EQ(BadEepromConf, c.bad_eeprom) << c.banner.substr(0, 20);
    if (c.result) {
      EXPECT_NE(Errors().find("No prompt character received\nFunction: GetWakeUpMsg"), std::string::npos);
      EXPECT_NE(Errors().find("(2000): CANNOT WAKEUP SYSTEM\n\nFunction: WakeUpSystem"), std::string::npos);
    }
  }
}

TEST_F(RecorderTest, TheVersionLineGivesTheSystemTypeAndTheNumberFromItsSixthCharacter) {
  Open();
  // The three letters set the type before the number is read, so "QOR  x.5" fails with type 1
  // already stored. Unknown letters are no failure: "ABC" leaves the caller's 9 as it was.
  struct Case {
    const char* line;
    int result;
    std::int16_t type;
    float version;
  } cases[] = {
      {"QOR  4.25 firmware\r\n", 0, 1, 4.25f}, {"VYN  7\r\n", 0, 2, 7.0f},
      {"JEX  5.3\r\n", 0, 0, 5.3f},            {"ABC  1.5\r\n", 0, 9, 1.5f},
      {"QOR  x.5\r\n", 1, 1, -1.0f},           {"QOR\r\n", 1, 1, -1.0f},
  };
  SerPort = 1;
  for (const Case& c : cases) {
    ClearCommErrMsg();
    script().on_line = [&](const std::string&) { script().Send(std::string(c.line) + "\r\n>"); };
    std::int16_t type = 9;
    float version = -1.0f;
    EXPECT_EQ(GetCpuFirmwareVersion(&version, &type), c.result) << c.line;
    EXPECT_EQ(type, c.type) << c.line;
    if (c.result == 0) {
      EXPECT_FLOAT_EQ(version, c.version) << c.line;
    } else {
      EXPECT_NE(Errors().find("(2003): CORRUPTED SERIAL DATA\nGetting CPU Firmware Version"), std::string::npos);
    }
    // The rest of the reply and its prompt get time to arrive before the reset, so that they are
    // not taken for the next case's echo.
    pc::delay(100);
    ResetCommPort(1);
  }
}

TEST_F(RecorderTest, TheErrorListTakesNoEntryOnceItHoldsMoreThan800Characters) {
  for (int i = 0; i < 40; ++i) AddCommErrMsg(1, "Fun", 0, "a failure of some length");
  const std::size_t full = Errors().size();
  // The length is tested before an entry is added, and the entry then goes in whole, so the list
  // ends somewhat above 800.
  EXPECT_GT(full, 800u);
  EXPECT_LT(full, 900u);
  AddCommErrMsg(1, "Fun", kErrNoEcho, "more");
  AddErrMsg("Fun", "more");
  EXPECT_EQ(Errors().size(), full);
  ClearCommErrMsg();
  AddCommErrMsg(1, "GetSerialLine", kErrLineTooLong, "");
  AddErrMsg("InitVurEvov", "CANNOT Open Log File");
  EXPECT_EQ(Errors(),
            "\n\n*** COMM Error (2004): LINE TOO LONG\n\nFunction: GetSerialLine"
            "\n\n*** Error: CANNOT Open Log File\nFunction: InitVurEvov");
}

TEST_F(RecorderTest, TheLogGetsWhatIsShownAndTheBannerAlways) {
  Open();
  testsupport::TempDir dir;
  const std::string log = dir / "LOG.TXT";
  FpLog = std::fopen(log.c_str(), "w");
  ReplyToCommands("OK\r\n");
  ASSERT_EQ(SendSerialCmd(1, "quiet", 0, 0), 0);
  ASSERT_EQ(SendSerialCmd(1, "shown", 0, 1), 0);
  script().on_break_end = [&] { script().Send("Banner>"); };
  ASSERT_EQ(WakeUpSystem(1, 0), 0);
  std::fclose(FpLog);
  // FpLog is shared by the serial routines, so it must not go on pointing at a closed file.
  FpLog = nullptr;
  // "quiet" is missing because its last argument was 0. The wake-up heading is there although its
  // own argument was 0 as well, but the characters "Banner>" that came in are not.
  EXPECT_EQ(testsupport::ReadFile(log), "shown\r\nOK\r\n\n\n\rWaking Up System on COM1....\n\n\r");
}

TEST_F(RecorderTest, SystemVariablesComeInTheirFrameAndMustFitTheBuffer) {
  Open();
  const std::vector<std::uint8_t> structure = {1, 2, 3, 4, 5};
  // The length counts itself, the data and the checksum, so five data bytes give 9. A length of
  // 0xFFFF would mean 65531 data bytes, far more than the 100 there is room for.
  struct Case {
    std::vector<std::uint8_t> frame;
    std::uint16_t capacity;
    int result;
  } cases[] = {
      {Packet(structure), 5, 0},
      {Packet(structure), 8, 0},
      {Packet(structure), 4, 1},                        // longer than the buffer: refused
      {{3, 0, 0xA5, 0xA5}, 100, 1},                     // a length below 4
      {{0xFF, 0xFF}, 100, 1},                           // huge
      {{9, 0, 1, 2, 3, 4, 5, 0, 0}, 5, 1},              // a bad checksum
  };
  for (const Case& c : cases) {
    ClearCommErrMsg();
    script().on_line = [&](const std::string&) {
      script().Send("OK\r\n");
      script().Send(c.frame);
      script().Send("\r\n>");
    };
    // The 16 bytes behind the capacity keep their 0xEE unless the read runs past its limit.
    std::vector<std::uint8_t> buff(c.capacity + 16, 0xEE);
    EXPECT_EQ(GetSystemVar(1, "Clock", buff.data(), c.capacity), c.result);
    if (c.result == 0) {
      EXPECT_TRUE(std::equal(structure.begin(), structure.end(), buff.begin()));
    } else {
      EXPECT_NE(Errors().find("System Variable Structure: Get Clock"), std::string::npos);
    }
    for (std::size_t i = c.capacity; i < buff.size(); ++i) ASSERT_EQ(buff[i], 0xEE) << "written past the buffer";
    pc::delay(300);
    ResetCommPort(1);
  }
  EXPECT_STREQ(LastSerialCmd, "Get Clock");

  // Load: the frame goes out without echo after the command; the prompt ends it.
  script().on_line = [&](const std::string&) {
    script().Send("OK\r\n");
    script().in_transfer = true;
    // Five data bytes make a frame of nine, and each byte received uses up one reply: eight stay
    // unanswered and the ninth brings the prompt.
    for (int i = 0; i < 8; ++i) script().replies.push_back({});
    script().replies.push_back(Bytes("\r\n>"));
  };
  EXPECT_EQ(LoadSystemVar(1, "Clock", structure.data(), 5), 0) << Errors();
  EXPECT_EQ(Bytes(script().controls), Packet(structure));
}

}  // namespace
}  // namespace recorder_test
