#include "drivers/card/analog_board.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/das08/das08_board.h"
#include "platform/io.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace {

using Scan = std::array<std::int16_t, 8>;

constexpr std::uint16_t kBase = 0x320;
constexpr int kLine = 7;
constexpr int kVector = 8 + kLine;
constexpr std::uint8_t kLineBit = 1 << kLine;

Scan Filled(std::int16_t v) {
  Scan s;
  s.fill(v);
  return s;
}

void OtherHandler(void*) {}
int g_other_context;

class AnalogBoardTest : public ::testing::Test {
 protected:
  AnalogBoardTest()
      : scope_(testsupport::DescribeMachine("das08 ch0=high ch1=low ch2=high ch3=low ch4=high ch5=low "
                        "ch6=high ch7=low")),
        board_(pc::FindDas08(scope_.machine())) {}
  ~AnalogBoardTest() override { CloseAdPort(); }

  // A scan request from the master card, served at the next service point.
  void Scan1() {
    ASSERT_TRUE(board_->TriggerScan());
    (void)pc::inportb(0x21);
  }
  void SetCodes(int first) {
    for (int c = 0; c < 8; ++c) board_->SetSignal(c, pc::Das08Signal::Code(first + c));
  }
  static Scan Codes(int first) {
    Scan s;
    for (int c = 0; c < 8; ++c)
      s[static_cast<std::size_t>(c)] = static_cast<std::int16_t>(first + c);
    return s;
  }

  pc::MachineScope scope_;
  pc::Das08Board* board_;
};

const Scan kRails = {4095, 0, 4095, 0, 4095, 0, 4095, 0};

TEST_F(AnalogBoardTest, OpenResults) {
  const struct {
    unsigned ring;
    int line;
    int result;
  } cases[] = {
      {9, 7, kAdBadArgument},     {10, 7, kAdOpened},         {11, 7, kAdBadArgument},
      {4095, 7, kAdBadArgument},  {4096, 7, kAdOpened},       {63000, 7, kAdOpened},
      {63001, 7, kAdBadArgument}, {63002, 7, kAdBadArgument}, {4096, -1, kAdBadArgument},
      {4096, 8, kAdBadArgument},  {4096, 0, kAdOpened},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("ring " + std::to_string(c.ring) + " line " + std::to_string(c.line));
    const std::uint8_t mask = pc::inportb(0x21);
    EXPECT_EQ(OpenAdPort(kBase, c.line, c.ring), c.result);
    if (c.result == kAdOpened) {
      EXPECT_EQ(AdBlockSize(), c.ring + 580);
      EXPECT_TRUE(board_->interrupt_enabled());
      EXPECT_EQ(OpenAdPort(kBase, c.line, c.ring), kAdAlreadyOpen);
      CloseAdPort();
    } else {  // nothing changed
      EXPECT_EQ(AdControlBlock(), nullptr);
      EXPECT_EQ(pc::inportb(0x21), mask);
      EXPECT_FALSE(board_->interrupt_enabled());
      if (c.line >= 0 && c.line <= 7) {
        EXPECT_EQ(pc::getvect(8 + c.line), pc::InterruptVector{});
      }
    }
  }
}

TEST_F(AnalogBoardTest, ASecondOpenLeavesTheFirstWorking) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  EXPECT_EQ(OpenAdPort(0x330, 5, 100), kAdAlreadyOpen);
  Scan1();
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdScanRead);
  EXPECT_EQ(s, kRails);
}

TEST_F(AnalogBoardTest, CloseRestoresVectorAndMaskAndSilencesTheBoard) {
  for (bool masked_before : {true, false}) {
    SCOPED_TRACE(masked_before ? "line masked before" : "line open before");
    const pc::InterruptVector old{&OtherHandler, &g_other_context};
    pc::setvect(kVector, old);
    const std::uint8_t before = masked_before ? 0xB8 : 0x38;
    pc::outportb(0x21, before);
    ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
    EXPECT_EQ(pc::inportb(0x21), before & ~kLineBit);
    EXPECT_NE(pc::getvect(kVector), old);
    CloseAdPort();
    EXPECT_EQ(pc::getvect(kVector), old);
    EXPECT_EQ(pc::inportb(0x21), before);
    EXPECT_FALSE(board_->interrupt_enabled());
    EXPECT_FALSE(board_->TriggerScan());
    EXPECT_EQ(AdControlBlock(), nullptr);
  }
}

TEST_F(AnalogBoardTest, ScanReadAndTimeOut) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  ResetAdPort();
  Scan1();
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 5), kAdScanRead);
  // Neighbouring channels sit at opposite rails: only the fourth conversion of each
  // channel has settled, and only that one is kept.
  EXPECT_EQ(s, kRails);
  EXPECT_EQ(board_->conversions(), 32u);

  const Scan untouched = s;
  const pc::Nanos t0 = scope_.machine().clock().Now();
  EXPECT_EQ(ReadAnlgSample(s.data(), 5), kAdTimeOut);
  EXPECT_EQ(scope_.machine().clock().Now() - t0, 5 * pc::kMilli);
  EXPECT_EQ(s, untouched);
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTimeOut);
}

TEST_F(AnalogBoardTest, AScanArrivingDuringTheWaitIsRead) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  scope_.machine().scheduler().At(scope_.machine().clock().Now() + 3 * pc::kMilli + 1,
                                  [this] { board_->TriggerScan(); });
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 4), kAdScanRead);
  EXPECT_EQ(s, kRails);
}

TEST_F(AnalogBoardTest, RingWordsCarryTheChannelTag) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  board_->SetSignal(3, pc::Das08Signal::Code(0x7FF));
  Scan1();
  std::uint8_t bytes[16];
  ASSERT_EQ(ReadAd(bytes, 16), 16u);
  EXPECT_EQ(bytes[0], 0xF0);  // channel 0 at 4095
  EXPECT_EQ(bytes[1], 0xFF);
  EXPECT_EQ(bytes[2], 0x01);  // channel 1 at 0
  EXPECT_EQ(bytes[3], 0x00);
  EXPECT_EQ(bytes[6], 0xF3);  // 0x7FF3: channel 3 at 2047
  EXPECT_EQ(bytes[7], 0x7F);
  EXPECT_EQ(ReadAd(bytes, 16), 0u);
  EXPECT_EQ(ReadAd(bytes, 0), 0u);

  Scan1();
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdScanRead);
  EXPECT_EQ(s[3], 2047);
}

TEST_F(AnalogBoardTest, OutOfStepReadReportsTheTagAndLeavesTheTableAlone) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  SetCodes(0x800);  // low nibbles differ from the tags
  Scan1();
  Scan1();
  std::uint8_t byte;
  ASSERT_EQ(ReadAd(&byte, 1), 1u);
  Scan s;
  s = Filled(-1);
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTagOutOfOrder);
  EXPECT_EQ(s, Filled(-1));
  // A reset puts the ring back in step.
  ResetAdPort();
  Scan1();
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdScanRead);
  EXPECT_EQ(s, Codes(0x800));
}

TEST_F(AnalogBoardTest, CallsOnABoardThatIsNotOpenAreHarmless) {
  ResetAdPort();
  std::uint8_t bytes[16];
  EXPECT_EQ(ReadAd(bytes, 16), 0u);
  Scan s;
  s = Filled(7);
  EXPECT_NE(ReadAnlgSample(s.data(), 5), kAdScanRead);
  EXPECT_EQ(s, Filled(7));
  CloseAdPort();
  EXPECT_EQ(pc::getvect(kVector), pc::InterruptVector{});
  // Also after a failed open.
  EXPECT_EQ(OpenAdPort(kBase, kLine, 9), kAdBadArgument);
  EXPECT_NE(ReadAnlgSample(s.data(), 0), kAdScanRead);
}

TEST_F(AnalogBoardTest, RingWrapsWithScansAcrossItsEnd) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 40), kAdOpened);  // 2.5 scans: every wrap splits one
  for (int k = 0; k < 12; ++k) {
    SetCodes(100 * k);
    Scan1();
    Scan s{};
    ASSERT_EQ(ReadAnlgSample(s.data(), 0), kAdScanRead) << "scan " << k;
    EXPECT_EQ(s, Codes(100 * k)) << "scan " << k;
  }
  EXPECT_EQ(AdControlBlock()->wrap_count, 12 * 16 / 40);
}

TEST_F(AnalogBoardTest, AHandlerAWholeRingAheadOverwritesTheOldestScans) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 64), kAdOpened);  // four scans
  for (int k = 0; k < 4; ++k) {
    SetCodes(100 * k);
    Scan1();
  }
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTimeOut);  // four ahead looks empty
  SetCodes(400);
  Scan1();
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdScanRead);
  EXPECT_EQ(s, Codes(400));
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTimeOut);
}

TEST_F(AnalogBoardTest, ResetEmptiesTheRing) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  Scan1();
  Scan1();
  ResetAdPort();
  const AdCtlType& ctl = *AdControlBlock();
  EXPECT_EQ(ctl.write_offset, ctl.ring_start);
  EXPECT_EQ(ctl.read_offset, ctl.ring_end - 1);
  EXPECT_EQ(ctl.wrap_count, 0);
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTimeOut);
}

class AbsentBoardTest : public ::testing::Test {
 protected:
  pc::MachineScope scope_;
  ~AbsentBoardTest() override { CloseAdPort(); }
};

TEST_F(AbsentBoardTest, OpensButNoScanEverComes) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  ResetAdPort();
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 5), kAdTimeOut);
  EXPECT_EQ(scope_.machine().pic().irr(), 0);
}

// A stray interrupt on the line (no board, or one that never finishes a conversion)
// must not hold the handler for ever; what it stores fails the tag check.
TEST_F(AbsentBoardTest, AStrayInterruptDoesNotHangTheHandler) {
  ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
  scope_.machine().pic().Raise(kLine);
  (void)pc::inportb(0x21);
  scope_.machine().pic().Lower(kLine);
  EXPECT_EQ(scope_.machine().pic().isr(), 0);
  Scan s{};
  EXPECT_EQ(ReadAnlgSample(s.data(), 0), kAdTagOutOfOrder);
}

// With eager events this asks for a scan at every service point of the program: each
// port access and wait, inside open, reset and close too. Inside the handler (CPU flag
// clear) it asks for nothing, or the program would never run again.
class EveryPointTrigger {
 public:
  EveryPointTrigger(pc::Machine& m, pc::Das08Board& board) : m_(m), board_(board) {}
  ~EveryPointTrigger() { Stop(); }
  void Start() {
    on_ = true;
    Arm();
  }
  void Stop() {
    on_ = false;
    m_.scheduler().Cancel(id_);
  }

 private:
  void Arm() {
    id_ = m_.scheduler().At(m_.clock().Now() + 1, [this] {
      if (m_.cpu().InterruptsEnabled()) board_.TriggerScan();
      if (on_) Arm();
    });
  }
  pc::Machine& m_;
  pc::Das08Board& board_;
  pc::Scheduler::EventId id_ = pc::Scheduler::kNoEvent;
  bool on_ = false;
};

// Every scan that the handler stored after the last reset reaches the program once,
// whole and correct; open and close keep vector and mask right whenever the
// interrupts come.
TEST_F(AnalogBoardTest, HandlerAndProgramShareTheRingWithInterruptsAtEveryPoint) {
  pc::Machine& m = scope_.machine();
  const pc::InterruptVector old{&OtherHandler, &g_other_context};
  pc::setvect(kVector, old);
  m.SetEagerEvents(true);
  EveryPointTrigger trigger(m, *board_);
  std::uint64_t total = 0;
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const std::uint8_t mask = pc::inportb(0x21);
    std::uint64_t discarded = board_->conversions() / 32;  // earlier runs
    trigger.Start();
    ASSERT_EQ(OpenAdPort(kBase, kLine, 4096), kAdOpened);
    std::uint64_t read = 0;
    for (int i = 0; i < 200; ++i) {
      for (int k = 0; k < i % 4; ++k) (void)pc::inportb(0x21);
      // One read that may wait (and so lets scans in), then take what is there.
      Scan s{};
      for (int wait = i % 3;; wait = 0) {
        const int r = ReadAnlgSample(s.data(), wait);
        ASSERT_NE(r, kAdTagOutOfOrder) << "pass " << i;
        if (r != kAdScanRead) break;
        ASSERT_EQ(s, kRails) << "pass " << i;
        ++read;
      }
      if (i % 50 == 20) {
        ResetAdPort();
        total += read;
        read = 0;
        discarded = board_->conversions() / 32;  // all scans so far came before the reset
      }
    }
    trigger.Stop();
    Scan s{};
    while (ReadAnlgSample(s.data(), 0) == kAdScanRead) ++read;
    EXPECT_EQ(board_->conversions() % 32, 0u);
    EXPECT_EQ(read, board_->conversions() / 32 - discarded);
    total += read;

    trigger.Start();
    CloseAdPort();
    trigger.Stop();
    EXPECT_EQ(pc::getvect(kVector), old);
    EXPECT_EQ(pc::inportb(0x21), mask);
    EXPECT_FALSE(board_->interrupt_enabled());
  }
  EXPECT_GT(total, 600u);
}

}  // namespace
