// The card driver against the simulated KelPc cards, through the port bus.
#include "drivers/card/kelpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/io.h"
#include "platform/kelpc/card_rack.h"
#include "platform/machine.h"
#include "test_support/machine.h"

namespace {

using pc::kelpc::FindKelPcCard;
using pc::kelpc::KelPcCard;

class KelPcDriver : public ::testing::Test {
 protected:
  void Use(const std::string& description) {
    scope_.reset();  // one machine at a time: a scope puts back the one it found
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine(description));
    scope_->machine().set_port_access_cost(pc::kMicro);
    SetKelPcAddress(0x300);
    ClearJexErrMsg();
  }
  KelPcCard& Card(int slot) {
    KelPcCard* c = FindKelPcCard(scope_->machine(), slot);
    EXPECT_NE(c, nullptr);
    return *c;
  }
  std::unique_ptr<pc::MachineScope> scope_;
};

TEST_F(KelPcDriver, PortTableForSlotsZeroAndSeven) {
  Use("");
  EXPECT_EQ(KelPcAdd[0].AddrReg, 0x300);
  EXPECT_EQ(KelPcAdd[0].DataReg, 0x302);
  EXPECT_EQ(KelPcAdd[0].CtlStaReg, 0x301);
  EXPECT_EQ(KelPcAdd[7].AddrReg, 0x31C);
  EXPECT_EQ(KelPcAdd[7].DataReg, 0x31E);
  EXPECT_EQ(KelPcAdd[7].CtlStaReg, 0x31D);
}

TEST_F(KelPcDriver, InitKelPcResetsEveryCardToSlave) {
  Use("card 0\ncard 5\n");
  for (auto& m : CurrentCardMode) m = 0;
  InitKelPc();
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(CurrentCardMode[slot], 4) << slot;
  for (int slot : {0, 5}) {
    EXPECT_EQ(Card(slot).ControlByte(), 4);
    EXPECT_EQ(Card(slot).ResetCount(), 1);
  }
}

TEST_F(KelPcDriver, PageSelectionAndThePageThatStays) {
  Use("card 2\n");
  KelPcCard& card = Card(2);
  ASSERT_EQ(EnablePcAccess(2), 0);
  for (int page : {0, 1, 2, 3}) {
    SetDataRamPage(2, page);
    EXPECT_EQ(card.PageRegister(), page);
  }
  // Page 4 writes 0 and 2: each register keeps bit 0 of its value, so page 0.
  SetDataRamPage(2, 3);
  SetDataRamPage(2, 4);
  EXPECT_EQ(card.PageRegister(), 0);

  std::uint16_t words[2];
  struct Case { int page; int expected; };
  for (Case c : {Case{5, 2}, Case{-1, 2}, Case{4, 0}, Case{1, 1}}) {
    SetDataRamPage(2, 2);
    ReadDataRam(2, c.page, 0, words, 2);
    EXPECT_EQ(card.PageRegister(), c.expected) << "page " << c.page;
  }
}

TEST_F(KelPcDriver, DataRamRoundTripAndVerifyFailure) {
  Use("card 1\ncard 4 fault=data-bit:15:1\n");
  const std::uint16_t out[3] = {0x1234, 0x0000, 0x7FFF};
  EXPECT_EQ(WriteDataRam(1, 1, 100, out, 3, 1), 0);
  std::uint16_t in[3] = {};
  ReadDataRam(1, 1, 100, in, 3);
  EXPECT_EQ(0, std::memcmp(in, out, sizeof out));
  EXPECT_EQ(Card(1).DataWord(1, 101), 0x0000);
  EXPECT_STREQ(JexErrMsg, "");

  // Bit 15 stuck high: the second word comes back as 0x8000, printed as the DOS int.
  EXPECT_EQ(WriteDataRam(4, 2, 10, out, 3, 1), 1);
  EXPECT_STREQ(JexErrMsg, "\n(4) Function: WriteDataRam\n---Error: Error at 2/10  wrote: 4660  read: -28108");
}

TEST_F(KelPcDriver, TimingRamRoundTripAndVerifyFailure) {
  Use("card 0\ncard 6 fault=timing-bit:0:0\n");
  const std::uint8_t bytes[4] = {0x80, 0x21, 0x00, 0xFF};
  EXPECT_EQ(WriteTimingRam(0, 32764, bytes, 4, 1), 0);
  std::uint8_t back[4] = {};
  ReadTimingRam(0, 32764, back, 4);
  EXPECT_EQ(0, std::memcmp(back, bytes, 4));
  EXPECT_EQ(Card(0).TimingByte(32767), 0xFF);

  EXPECT_EQ(WriteTimingRam(6, 7, bytes, 4, 1), 1);
  EXPECT_STREQ(JexErrMsg, "\n(6) Function: WriteTimingRam\n---Error: Error at 8  wrote: 33  read: 32");
}

TEST_F(KelPcDriver, DacsTakeTheLowBitsAndTheSplitWords) {
  Use("card 3\n");
  KelPcCard& card = Card(3);
  const std::uint16_t ref[4] = {300, 0, 255, 256};
  SetKelPcRefDac(3, ref);
  EXPECT_EQ(card.RefDac(0), 44);
  EXPECT_EQ(card.RefDac(1), 0);
  EXPECT_EQ(card.RefDac(2), 255);
  EXPECT_EQ(card.RefDac(3), 0);

  const std::uint16_t out[4] = {4095, 2048, 1, 0};
  SetKelPcOutDac(3, out);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(card.OutDacLoaded(i), out[i]) << i;
    EXPECT_EQ(card.OutDacOutput(i), out[i]) << i;
  }
}

TEST_F(KelPcDriver, EnablePcAccessGivesUpAfterTheNineHundredNinetyNinthRead) {
  // Each status read costs 1 us and each failed one is followed by DelayMicroSec(1), so
  // read i comes (2i - 1) us after the control write: a DSP that lets go after 1997 us
  // is seen free by read 999, one that lets go after 1999 us only by read 1000.
  struct Case { int release_us; int result; };
  for (Case c : {Case{1997, 0}, Case{1999, 1}, Case{3, 0}}) {
    Use("card 0 release=" + std::to_string(c.release_us) + "\n");
    pc::outportb(KelPcAdd[0].CtlStaReg, kKelPcDspRun);
    EXPECT_EQ(EnablePcAccess(0), c.result) << c.release_us;
    EXPECT_STREQ(JexErrMsg, c.result ? "\n(0) Function: EnablePcAccess\n---Error: Unable to gain access" : "");
  }
}

TEST_F(KelPcDriver, TestKelPcOnFaultyCards) {
  struct Case {
    const char* fault;
    int result;
    const char* text;
  };
  const std::string both = "\nTiming Data Ram Test: PASSED\nData Ram Test: PASSED";
  const std::string timing_only = "\nTiming Data Ram Test: PASSED";
  const Case cases[] = {
      {"", 0, ""},
      {"fault=data-bit:0:1", 1,
       "\n(3) Function: TestDataRam\n---Error: Error at 0/1  wrote: 346  read: 347"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
      // Line 0 tied low folds 0x3411 onto 0x3410: page bit 1 is never set, and page 1's
      // walk overwrites page 0's.
      {"fault=address-line:0", 1,
       "\n(3) Function: TestDataRam\n---Error: Error at 0/1  wrote: 346  read: 22879"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
      // Line 3 only folds data RAM word 8 onto word 0, which the walk never writes.
      {"fault=address-line:3", 0, ""},
      {"fault=page-bit:1:0", 1,
       "\n(3) Function: TestDataRam\n---Error: Error at 0/1  wrote: 346  read: 30252"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
      {"fault=timing-bit:7:0", 1,
       "\n(3) Function: TestTimingRam\n---Error: Error at 2  wrote: 130  read: 2"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
      {"fault=status-busy", 1,
       "\n(3) Function: EnablePcAccess\n---Error: Unable to gain access"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
      {"fault=absent", 1,
       "\n(3) Function: EnablePcAccess\n---Error: Unable to gain access"
       "\n(3) Function: TestKelPc\n---Error: Processor Test Failed"},
  };
  for (const Case& c : cases) {
    Use(std::string("card 3 ") + c.fault + "\n");
    std::strcpy(JexErrMsg, "old text");
    testing::internal::CaptureStdout();
    EXPECT_EQ(TestKelPc(3), c.result) << c.fault;
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(JexErrMsg, c.text) << c.fault;
    // The tests that ran said so; after a failed access none ran.
    const std::string text(c.text);
    if (c.result == 0) {
      EXPECT_EQ(console, both) << c.fault;
      EXPECT_EQ(Card(3).PageRegister(), 3);
    } else if (text.find("TestDataRam") != std::string::npos) {
      EXPECT_EQ(console, timing_only) << c.fault;
    } else {
      EXPECT_EQ(console, "") << c.fault;
    }
  }
}

TEST_F(KelPcDriver, RamTestsRunWithoutAskingForTheRamAfterAReset) {
  Use("card 1\n");
  pc::outportb(KelPcAdd[1].CtlStaReg, kKelPcDspRun);  // the DSP has the RAM ...
  ResetKelPc(1);                                       // ... until the card is reset
  StopKelPc(1);
  testing::internal::CaptureStdout();
  EXPECT_EQ(TestTimingRam(1), 0);
  EXPECT_EQ(TestDataRam(1), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(Card(1).violations().empty());
}

TEST_F(KelPcDriver, ErrorEntriesAccumulateEachOnItsOwnLine) {
  Use("");
  ClearJexErrMsg();
  AddKelPcErrMsg(2, "TestDataRam", "first");
  AddKelPcErrMsg(5, "TestKelPc", "second");
  EXPECT_STREQ(JexErrMsg,
               "\n(2) Function: TestDataRam\n---Error: first\n(5) Function: TestKelPc\n---Error: second");
}

TEST_F(KelPcDriver, AcsSamplesFromARunningCardAndAShortCount) {
  Use("card 0\n");
  // A master pattern of 8 slots with strobes at slots 2 and 5.
  std::uint8_t pattern[9] = {0, 0, 0x20, 0, 0, 0x20, 0, 0x80, 0x80};
  ASSERT_EQ(WriteTimingRam(0, 0, pattern, 9, 1), 0);
  CurrentCardMode[0] = 0;
  pc::outportb(KelPcAdd[0].CtlStaReg, 0);
  StartKelPc(0, 1);
  std::uint8_t bytes[3 * 4] = {};
  EXPECT_EQ(GetKelPcACSData(0, bytes, 4), 4);
  EXPECT_STREQ(JexErrMsg, "");

  StopKelPc(0);
  ResetDataFifo(0);
  EXPECT_EQ(GetKelPcACSData(0, bytes, 2), 0);
  EXPECT_STREQ(JexErrMsg, "\n(0) Function: GetKelPcACSData\n---Error: Expected 2 samples, only 0 found");
}

TEST_F(KelPcDriver, StartKelPcOneShotRunsOnePing) {
  Use("card 0\n");
  // 100 slots (80 us): the trigger pulse ends well inside the first ping.
  std::uint8_t pattern[101] = {};
  pattern[99] = pattern[100] = 0x80;
  ASSERT_EQ(WriteTimingRam(0, 0, pattern, 101, 1), 0);
  pc::outportb(KelPcAdd[0].CtlStaReg, 0);  // master
  pc::outport(KelPcAdd[0].AddrReg, kKelPcTimingAddress);
  pc::outport(KelPcAdd[0].DataReg, 0);
  StartKelPc(0, 0);
  pc::delay(1);
  EXPECT_EQ(Card(0).PingCount(), 1);
  EXPECT_FALSE(Card(0).SequencerRunning());
  StartKelPc(0, 1);
  pc::delay(1);
  EXPECT_GT(Card(0).PingCount(), 10);
  EXPECT_TRUE(Card(0).SequencerRunning());
}

TEST_F(KelPcDriver, DelayMicroSecIsMachineTime) {
  Use("");
  const pc::Nanos before = scope_->clock().Now();
  DelayMicroSec(250);
  DelayMicroSec(0);
  DelayMicroSec(-5);
  EXPECT_EQ(scope_->clock().Now() - before, 250 * pc::kMicro);
}

}  // namespace
