// The exporters on a terminal, as a user runs them: the help screen's prompt answered
// with Enter ends the program with 0, Ctrl+C with 130, and the terminal's settings are
// as they were either way.
#include <gtest/gtest.h>

#include <string>

#include "platform/tests/pty_session.h"

namespace {

struct Case {
  const char* name;
  const char* exe;
};

const Case kPrograms[] = {{"READHDR", READHDR_EXE}, {"READSPD", READSPD_EXE}};

TEST(ExporterOnATerminal, EnterAtThePromptEndsWithStatusZeroAndTheTerminalRestored) {
  for (const Case& c : kPrograms) {
    SCOPED_TRACE(c.name);
    pc::testing::PtySession session(c.exe, {});
    ASSERT_TRUE(session.WaitFor("<Press ENTER to proceed>")) << session.shown();
    ASSERT_TRUE(session.WaitForRawMode());
    session.Type("\r");
    EXPECT_EQ(session.Wait(), 0) << session.shown();
    EXPECT_TRUE(session.SettingsRestored());
    EXPECT_EQ(session.shown().find("free()"), std::string::npos) << session.shown();
  }
}

TEST(ExporterOnATerminal, CtrlCAtThePromptEndsWithStatus130AndTheTerminalRestored) {
  for (const Case& c : kPrograms) {
    SCOPED_TRACE(c.name);
    pc::testing::PtySession session(c.exe, {});
    ASSERT_TRUE(session.WaitFor("<Press ENTER to proceed>")) << session.shown();
    ASSERT_TRUE(session.WaitForRawMode());
    session.Type("ab\x03");
    EXPECT_EQ(session.Wait(), 130) << session.shown();
    EXPECT_TRUE(session.SettingsRestored());
  }
}

}  // namespace
