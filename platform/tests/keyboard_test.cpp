/*
 * Checks the keyboard as a program sees it, fed by a key script, by registered sources and by
 * pushed keys, on a simulated machine. A test hands over a script and then takes keys with ReadKey
 * or looks with KeyWaiting and PeekKey; the script moves on as the program polls, one key at a
 * time. When no key can come any more, a waiting read ends the process with a status and a
 * message, so those cases run in a child process through EXPECT_EXIT.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/process.h"
#include "platform/screenshot.h"

namespace pc {
namespace {

// Keyboard state outlives a test, so it is reset on both sides. The screenshot taker is removed as
// well, since a test's callback may refer to its local variables.
class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetKeyboard(); }
  void TearDown() override {
    ResetKeyboard();
    SetScreenshotTaker(nullptr);
  }
  // A failed ASSERT leaves only this helper, and the calling test runs on without its script.
  void Script(const char* text) {
    std::string error;
    ASSERT_TRUE(UseKeyScript(text, &error)) << error;
  }
  // Being a member, it exists before SetUp and until after TearDown, so both resets have a
  // machine.
  MachineScope scope_;
};

TEST_F(KeyboardTest, ScriptGivesItsKeysInOrder) {
  Script("<F1> \"ab\" <C-q> <A-F10>");
  const std::vector<std::uint16_t> expected = {0x3B00, 0x1E61, 0x3062, 0x1011, 0x7100};
  for (std::uint16_t k : expected) EXPECT_EQ(ReadKey(), k);
}

TEST_F(KeyboardTest, ScriptTypesOneKeyAtATimeSoAFlushLosesOnlyTheWaitingKey) {
  Script("\"abc\"");
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(PeekKey(), 0x1E61);
  // Only a has been typed at this point; b and c are still in the script, out of reach of the
  // flush.
  FlushKeys();
  EXPECT_EQ(ReadKey(), 0x3062);
  EXPECT_EQ(ReadKey(), 0x2E63);
}

TEST_F(KeyboardTest, WaitHoldsTheNextKeyForThatManyPolls) {
  Script("<wait 3> <Enter>");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(KeyWaiting());
  EXPECT_FALSE(KeyWaiting());
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 0x1C0D);
}

// A blocked ReadKey polls by itself, and machine time passes with the polls: 20 of them take at
// least 20 ms.
TEST_F(KeyboardTest, ReadingWaitsOnMachineTimeWhileTheScriptWaits) {
  Script("<wait 20> <Esc>");
  const Nanos before = scope_.clock().Now();
  EXPECT_EQ(ReadKey(), 0x011B);
  EXPECT_GE(scope_.clock().Now() - before, 20 * kMilli);
}

TEST_F(KeyboardTest, ShotIsTakenWhenTheProgramHasTakenTheKeysBeforeIt) {
  std::vector<std::string> shots;
  SetScreenshotTaker([&](const std::string& path) {
    shots.push_back(path);
    return true;
  });
  Script("\"a\" <shot one.png> <shot two.png> \"b\"");
  EXPECT_EQ(ReadKey(), 0x1E61);
  // No poll has followed the reading of a, so the shots are still ahead. The next read takes both,
  // in order, before it gets b.
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(ReadKey(), 0x3062);
  EXPECT_EQ(shots, (std::vector<std::string>{"one.png", "two.png"}));
}

TEST_F(KeyboardTest, SourcesAndPushedKeysStillCountBesideAScript) {
  Script("\"z\"");
  int polls = 0;
  // The source is called at each poll but pushes Up on the first call only, so one extra key is
  // expected.
  const int token = AddKeySource([&] {
    if (++polls == 1) PushKey(0x4800);
  });
  EXPECT_EQ(ReadKey(), 0x2C7A);  // the script comes first in a poll
  EXPECT_EQ(ReadKey(), 0x4800);
  // The callback refers to the local polls and must be gone before the test returns.
  RemoveKeySource(token);
}

TEST_F(KeyboardTest, ExhaustedScriptMakesWaitingFalseAndEndsAWaitingRead) {
  Script("\"a\"");
  EXPECT_EQ(ReadKey(), 0x1E61);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(PeekKey(), 0);
  // Registered before the exit check so that the child process has it too. The anchored pattern
  // then proves the order: the message first, the cleanups after it, and nothing more.
  const int cleanup = RegisterCleanup([] { std::fputs("cleanups ran\n", stderr); });
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(kKeyScriptExhausted),
              "^PCSIM_KEYS: the key script has run out while the program waits for a key\n"
              "cleanups ran\n$");
  UnregisterCleanup(cleanup);
}

TEST_F(KeyboardTest, ReadWithNoSourceAtAllEndsInsteadOfHanging) {
  EXPECT_EXIT(ReadKey(), ::testing::ExitedWithCode(kKeyScriptExhausted), "no key can come");
}

TEST_F(KeyboardTest, ScriptFileNamedByTheEnvironment) {
  {
    std::ofstream f("keys.txt");
    f << "<F2>\r\n\"x\"\r\n";
  }
  // The variable and the reset belong to the child, so the parent keeps its own environment and
  // keyboard. A wrong key leaves through _Exit(1) without the message the check looks for; the
  // third read finds the script used up.
  EXPECT_EXIT(
      {
        setenv("PCSIM_KEYS", "keys.txt", 1);
        ResetKeyboard(KeySources::kEnvironment);
        if (ReadKey() != 0x3C00 || ReadKey() != 0x2D78) std::_Exit(1);
        ReadKey();
      },
      ::testing::ExitedWithCode(kKeyScriptExhausted), "run out");
}

TEST_F(KeyboardTest, UnreadableOrBadScriptFileEndsWithItsReason) {
  {
    std::ofstream f("bad.txt");
    f << "<F1>\n<F99>\n";
  }
  EXPECT_EXIT(
      {
        setenv("PCSIM_KEYS", "bad.txt", 1);
        ResetKeyboard(KeySources::kEnvironment);
        KeyWaiting();
      },
      ::testing::ExitedWithCode(kKeyScriptInvalid), "^PCSIM_KEYS: bad.txt: line 2: unknown key <F99>\n$");
  EXPECT_EXIT(
      {
        setenv("PCSIM_KEYS", "missing.txt", 1);
        ResetKeyboard(KeySources::kEnvironment);
        KeyWaiting();
      },
      ::testing::ExitedWithCode(kKeyScriptInvalid), "cannot read missing.txt");
}

// The new text is parsed before the old script is given up, so q can still be read after the
// refusal.
TEST_F(KeyboardTest, BadScriptTextChangesNothing) {
  Script("\"q\"");
  std::string error;
  EXPECT_FALSE(UseKeyScript("<nope>", &error));
  EXPECT_EQ(error, "line 1: unknown key <nope>");
  EXPECT_EQ(ReadKey(), 0x1071);
}

// A program that loops on KeyWaiting until a time limit depends on this, as its loop would not end
// on a clock that stood still.
TEST_F(KeyboardTest, EveryPollCostsMachineTime) {
  Script("<wait 100>");
  const Nanos before = scope_.clock().Now();
  for (int i = 0; i < 10; ++i) KeyWaiting();
  EXPECT_GT(scope_.clock().Now(), before);
}

}  // namespace
}  // namespace pc
