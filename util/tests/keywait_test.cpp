/*
 * Checks the waits for a key by feeding the keyboard from a script. Each test lets the wait
 * consume part of the script and then reads one more key, which shows exactly where the wait
 * stopped. The keyboard state lives outside the fixture, so it is reset before and after each
 * test.
 */
#include "util/keywait.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/process.h"

namespace {

class KeyWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::ResetKeyboard(); }
  void TearDown() override { pc::ResetKeyboard(); }
  void Script(const char* text) {
    std::string error;
    ASSERT_TRUE(pc::UseKeyScript(text, &error)) << error;
  }
  pc::MachineScope scope_;
};

TEST_F(KeyWaitTest, WaitForKeyDropsEveryOtherKey) {
  Script("\"a\" <F1> <Esc> <C-m> \"b\" <Enter> \"c\"");
  WaitForKey(13);
  // The low byte is the character, 0x62 for b.
  EXPECT_EQ(pc::ReadKey(), 0x3062);  // Ctrl+M has the code of Enter
  WaitForKey(13);
  EXPECT_EQ(pc::ReadKey(), 0x2E63);
}

TEST_F(KeyWaitTest, WaitForKeyZeroReadsNothing) {
  Script("\"a\"");
  WaitForKey(0);
  EXPECT_EQ(pc::ReadKey(), 0x1E61);
}

TEST_F(KeyWaitTest, WaitForKeyMatchesCharactersAbove127) {
  Script("<key 0x00E1> <key 0x00E2> \"x\"");
  // Where char is signed this argument is negative, so it matches key 0x00E2 only if compared as
  // an unsigned byte.
  WaitForKey('\xE2');
  EXPECT_EQ(pc::ReadKey(), 0x2D78);
}

TEST_F(KeyWaitTest, WaitForUserToProceedPromptsAtRow25AndWaitsForEnter) {
  Script("\"y\" <Esc> <Enter> \"n\"");
  ::testing::internal::CaptureStdout();
  WaitForUserToProceed();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "<Press ENTER to proceed>");
  EXPECT_EQ(pc::ReadKey(), 0x316E);
  std::string row25;
  // The prompt's 24 characters fill columns 50 to 73.
  for (int x = 50; x <= 73; ++x) row25 += static_cast<char>(pc::ConsoleCellAt(x, 25).ch);
  EXPECT_EQ(row25, "<Press ENTER to proceed>");
}

TEST_F(KeyWaitTest, CtrlCAtThePromptEndsTheProgramWithTheBreakStatus) {
  Script("<F3> <C-c> <Enter>");
  // EXPECT_EXIT runs the call in a child process, so the exit does not end the tests. The Enter
  // behind Ctrl+C must not be reached.
  EXPECT_EXIT(WaitForUserToProceed(), ::testing::ExitedWithCode(pc::kBreakExitStatus), "");
}

TEST_F(KeyWaitTest, WaitForEnterWhenTheScriptRunsOutEndsTheProgram) {
  Script("\"q\"");
  EXPECT_EXIT(WaitForKey(13), ::testing::ExitedWithCode(pc::kKeyScriptExhausted), "run out");
}

}  // namespace
