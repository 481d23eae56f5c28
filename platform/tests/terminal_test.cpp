// The terminal as the keyboard, on a pseudo-terminal: raw mode taken and given back on
// every way out, keys read from it, standard input read through it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/std_input.h"
#include "platform/terminal_key_source.h"
#include "platform/terminal_mode.h"

namespace pc {
namespace {

// The test types on the master side, and the code under test gets the slave side as its terminal.
// original_ keeps the slave's settings from before raw mode is taken, so Restored can tell whether
// it was undone.
class Pty : public ::testing::Test {
 protected:
  // grantpt and unlockpt have to come before the open, as the slave stays locked until then.
  // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test process.
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
  }
  // A negative descriptor is not open: SetUp may have stopped half way, and a test that closes the
  // master itself sets master_ to -1 so that it is not closed twice.
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  termios Now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // Compares the flag words and the control characters field by field; line speeds are not looked
  // at.
  bool Restored() const {
    const termios t = Now();
    return t.c_iflag == original_.c_iflag && t.c_oflag == original_.c_oflag &&
           t.c_lflag == original_.c_lflag && t.c_cflag == original_.c_cflag &&
           std::memcmp(t.c_cc, original_.c_cc, sizeof t.c_cc) == 0;
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master_ = -1, slave_ = -1;
  termios original_{};
};

TEST_F(Pty, RawModeLetsSignalAndFlowControlKeysThroughAndKeepsOutputProcessing) {
  {
    RawTerminalMode raw(slave_);
    ASSERT_TRUE(raw.active());
    const termios t = Now();
    // With ISIG off, Ctrl+C arrives as a byte instead of raising a signal; with IXON off, Ctrl+S
    // and Ctrl+Q do too. With ICRNL off, Enter stays CR and can be told from Ctrl+J.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | ICRNL | INLCR), 0u);
    EXPECT_EQ(t.c_oflag, original_.c_oflag);
  }
  EXPECT_TRUE(Restored());
}

TEST_F(Pty, RawModeIsRefusedForWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  RawTerminalMode raw(fds[0]);
  EXPECT_FALSE(raw.active());
  close(fds[0]);
  close(fds[1]);
}

// The raw mode object is allocated and not deleted, so its destructor cannot do the restoring; the
// way out has to. EXPECT_EXIT runs the statement in a child process, and the parent then checks
// the terminal.
TEST_F(Pty, RawModeIsRestoredOnEveryWayOut) {
  EXPECT_EXIT(
      {
        static RawTerminalMode* raw = new RawTerminalMode(slave_);
        (void)raw;
        Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_TRUE(Restored()) << "pc::Exit";
  EXPECT_EXIT(
      {
        static RawTerminalMode* raw = new RawTerminalMode(slave_);
        (void)raw;
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "");
  EXPECT_TRUE(Restored()) << "exit";
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGABRT}) {
    // KilledBySignal asks for death by the signal itself, so restoring the terminal must not turn
    // it into a normal exit. The _Exit(0) is reached when the signal did not kill, and fails the
    // test.
    EXPECT_EXIT(
        {
          static RawTerminalMode* raw = new RawTerminalMode(slave_);
          (void)raw;
          raise(sig);
          std::_Exit(0);
        },
        ::testing::KilledBySignal(sig), "");
    EXPECT_TRUE(Restored()) << "signal " << sig;
  }
}

TEST_F(Pty, SourceReadsKeysAndTakesALoneEscAsEsc) {
  TerminalKeySource source(slave_);
  ASSERT_TRUE(source.active());
  std::vector<std::uint16_t> keys;
  Type("\x1b[21;3~q\x11");
  source.Poll(keys);
  // The low byte is the character: 0x71 for q and 0x11 for the control byte, which share the high
  // byte 0x10. The escape sequence becomes one key whose low byte is zero.
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x7100, 0x1071, 0x1011}));
  keys.clear();
  Type("\x1b");
  source.Poll(keys);  // waits the escape time, then takes the ESC alone
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x011B}));
  EXPECT_FALSE(source.closed());
  // Closing the master hangs up the slave, and the next Poll has to notice it.
  close(master_);
  master_ = -1;
  source.Poll(keys);
  EXPECT_TRUE(source.closed());
}

// Keys typed before the program took the terminal keep their meaning: the line
// discipline's LF for an Enter typed then is an Enter again; a Ctrl+J typed later is not.
TEST_F(Pty, AnEnterTypedBeforeRawModeIsAnEnter) {
  Type("ab\r");
  TerminalKeySource source(slave_);
  ASSERT_TRUE(source.active());
  std::vector<std::uint16_t> keys;
  source.Poll(keys);
  // Typed after the first Poll, with raw mode on, so this LF must stay 0x0A and give 0x240A, while
  // the earlier Enter gives 0x1C0D.
  Type("\n");
  source.Poll(keys);
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{0x1E61, 0x3062, 0x1C0D, 0x240A}));
}

// Standard input through the keyboard when the keyboard reads the terminal.
TEST_F(Pty, StandardInputIsALineTypedOnTheKeyboard) {
  termios raw = original_;
  cfmakeraw(&raw);
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &raw), 0);  // so that the bytes below arrive as typed
  // The 0x7F rubs out the b, so the second line reads as "ac". The literal is split because a hex
  // escape would otherwise take the following c as another digit.
  Type("x\rab\x7f" "c\r");
  // The slave has to be descriptors 0 and 1 before ResetKeyboard chooses its source. The exit
  // codes 10 to 12 tell which step failed.
  EXPECT_EXIT(
      {
        MachineScope scope;
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
        ResetKeyboard(KeySources::kEnvironment);
        if (!KeyboardReadsTerminal()) std::_Exit(10);
        if (ReadStandardInputChar() != 'x') std::_Exit(11);
        DiscardStandardInput();  // drops the rest of the first line
        const std::string want = "ac\n";
        for (char c : want)
          if (ReadStandardInputChar() != c) std::_Exit(12);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Reading x leaves "y\n" in the stdio buffer; after the discard the next read must give -1, not y.
// The child process does the freopen, so the test runner keeps its own standard input.
TEST(StandardInput, DiscardDropsWhatStandardInputHoldsBuffered) {
  EXPECT_EXIT(
      {
        MachineScope scope;
        ResetKeyboard();
        FILE* f = std::fopen("stdin.txt", "w");
        std::fputs("xy\n", f);
        std::fclose(f);
        if (std::freopen("stdin.txt", "r", stdin) == nullptr) std::_Exit(10);
        if (ReadStandardInputChar() != 'x') std::_Exit(11);
        DiscardStandardInput();
        std::_Exit(ReadStandardInputChar() == -1 ? 0 : 12);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pc
