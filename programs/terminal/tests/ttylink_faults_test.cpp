// A port that does not open and settings that cannot be used, run in process.
#include <gtest/gtest.h>

#include "programs/terminal/comm_param.h"
#include "programs/terminal/tests/ttylink_run.h"

namespace ttytest {
namespace {

void WriteSettings(const TtylinkRun& run, const CommParamType& p) {
  const CommParamBytes b = EncodeCommParam(p);
  run.dir().Write("TTYLINK.SET", testsupport::Bytes(b.begin(), b.end()));
}

// Settings the driver refuses leave the port closed: the screen says so, nothing is
// sent or taken through it, and the setup window can put it right.
TEST(TtylinkFaults, APortThatDidNotOpenIsNeitherReadNorWritten) {
  TtylinkRun run;
  CommParamType p = DefaultCommParam();
  p.baudRate = 1234;
  WriteSettings(run, p);
  run.peer().far().Send(std::string_view("NOT SHOWN"));
  ASSERT_EQ(run.Run("<wait 20> \"typed\" <Enter> <A-b> <A-F1> <A-c> <wait 5> <shot closed> "
                    "<A-s> <5> <Esc> \"go\" <wait 20> <shot open> <A-x>"),
            0);
  const Shot closed = run.ReadShot("closed");
  EXPECT_EQ(closed.At(1, 3, 41), "<CANNOT OPEN COM1: SETTINGS NOT ACCEPTED>");
  EXPECT_EQ(closed.Attribute(1, 3), 0x1C);
  EXPECT_FALSE(closed.Shows("NOT SHOWN"));
  EXPECT_FALSE(closed.Shows("RS485 bus"));  // no window for a port that is not there
  int notices = 0;
  for (int y = 2; y <= 23; ++y) notices += closed.Row(y).find("<CANNOT OPEN COM1") == 0;
  EXPECT_EQ(notices, 4);  // at the start, and for the break, the RS485 selection and the command file
  EXPECT_TRUE(run.peer().breaks.empty());
  // After the settings window put the baud rate right the port works.
  EXPECT_EQ(run.peer().text(), "go");
  EXPECT_EQ(run.peer().settings.back().Describe(), "9600 8N1");
}

TEST(TtylinkFaults, EveryReasonAnOpenFailsIsNamed) {
  struct Case {
    const char* description;
    int result;
    const char* shows;
  } cases[] = {
      {"bad settings", 1, "<CANNOT OPEN COM2: SETTINGS NOT ACCEPTED>"},
      {"already open", 2, "<CANNOT OPEN COM2: ALREADY OPEN>"},
      {"rings", 3, "<CANNOT OPEN COM2: BAD BUFFER SIZES>"},
      {"memory", 4, "<CANNOT OPEN COM2: NO MEMORY FOR ITS BUFFERS>"},
  };
  for (const Case& c : cases) EXPECT_EQ(PortNotOpenMessage(2, c.result), std::string("\r\n") + c.shows + "\r\n") << c.description;
}

// Values that index the parity letters or size the rings out of bounds, or name a port
// the driver has not, are not taken: the program runs at the defaults and saves them.
TEST(TtylinkFaults, UnusableSettingsFallBackToTheDefaults) {
  struct Case {
    const char* what;
    void (*spoil)(CommParamType&);
  } cases[] = {
      {"port 7", [](CommParamType& p) { p.serPort = 7; }},
      {"port 0", [](CommParamType& p) { p.serPort = 0; }},
      {"parity 9", [](CommParamType& p) { p.parity = 9; }},
      {"receive ring 0", [](CommParamType& p) { p.recBuffSize = 0; }},
      {"rings of 40000 each", [](CommParamType& p) { p.xmtBuffSize = p.recBuffSize = 40000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TtylinkRun run;
    CommParamType p = DefaultCommParam();
    p.baudRate = 19200;
    c.spoil(p);
    WriteSettings(run, p);
    ASSERT_EQ(run.Run("<A-s> <shot s> <Esc> \"k\" <wait 5> <A-x>"), 0);
    EXPECT_TRUE(run.ReadShot("s").Shows("CURRENT SETTINGS: 9600, 1, N, 8, 1"));
    EXPECT_EQ(run.peer().text(), "k");
    const CommParamBytes defaults = EncodeCommParam(DefaultCommParam());
    EXPECT_EQ(run.dir().ReadBytes("TTYLINK.SET"), testsupport::Bytes(defaults.begin(), defaults.end()));
  }
}

}  // namespace
}  // namespace ttytest
