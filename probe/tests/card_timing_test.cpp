// The velocity load with its "Ram.dat" dump, and the probe record's view for the
// builders, against the simulated cards.
#include "probe/card_timing.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "drivers/card/kelpc.h"
#include "platform/machine.h"
#include "test_support/machine.h"
#include "test_support/temp_dir.h"

namespace {

// Gives each test a simulated machine with cards in slots 0 and 3, and a scratch directory of its
// own. SetKelPcTiming_1 takes no path, yet its dump is read back through dir_. Declared after
// dir_, scope_ is destroyed first, so the machine is gone before the directory is.
class CardTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    scope_ = std::make_unique<pc::MachineScope>(testsupport::DescribeMachine("card 0\ncard 3\n"));
    InitKelPc();
    // The tests compare JexErrMsg as a whole, so text left from before would fail them.
    ClearJexErrMsg();
  }
  // The worked velocity example of one beam.
  static JexCtlType Velocity() {
    JexCtlType c;
    c.BeamDelay = 40;
    c.Nlag = 1;
    c.Nxmt[0] = 2;
    c.Lag[0] = 10;
    c.LagDelay[0] = 5;
    c.FirstSamp[0] = 20;
    c.Nsamp = 2;
    c.SampInterval = 3;
    return c;
  }
  testsupport::ScratchDir dir_;
  std::unique_ptr<pc::MachineScope> scope_;
};

// Builds the expected digits without MakeBitString, so an error there cannot hide in the expected
// dump.
std::string Bits(unsigned b) {
  std::string s;
  for (char c : std::bitset<8>(b).to_string()) s += std::string(1, c) + " ";
  return s;
}

TEST_F(CardTiming, BitStrings) {
  // Eight digits, a blank after each, and the terminator: 17 characters.
  char s[17];
  for (auto [b, want] : {std::pair<unsigned, const char*>{0x00, "0 0 0 0 0 0 0 0 "},
                         {0xFF, "1 1 1 1 1 1 1 1 "},
                         {0x80, "1 0 0 0 0 0 0 0 "},
                         {0xA1, "1 0 1 0 0 0 0 1 "}}) {
    MakeBitString(static_cast<std::uint8_t>(b), s);
    EXPECT_STREQ(s, want);
  }
}

TEST_F(CardTiming, DumpHoldsTheFirst2000BytesOfTheImage) {
  JexCtlType ctl = Velocity();
  ASSERT_EQ(SetKelPcTiming_1(3, 1, 1, ctl), 0);
  std::string want;
  // Later ifs replace the value, so theirs repeat bit 0x01. The image starts at byte 1. Bit 0x08
  // lasts Nxmt = 2 bytes, at 1 and, Lag = 10 later, at 11. Bit 0x20 comes at 21 and 24 (FirstSamp
  // 20, SampInterval 3) and again at 31 and 34. Bit 0x01 ends at 41, after BeamDelay = 40 bytes.
  for (int i = 0; i < 2000; ++i) {
    unsigned b = 0;
    if (i >= 3 && i <= 41) b = 0x01;
    if (i == 1 || i == 2 || i == 11 || i == 12) b = 0x09;
    if (i == 21) b = 0x61;
    if (i == 22 || i == 23) b = 0x41;
    if (i == 24 || i == 31 || i == 34) b = 0x21;
    char head[16];
    std::snprintf(head, sizeof head, "\r\n%04d: ", i);
    want += head + Bits(b);
  }
  const std::string dump = dir_.Read("Ram.dat");
  // A line is 24 characters: line break 2, number 4, colon and blank 2, bits 16. 2000 lines make
  // 48000.
  EXPECT_EQ(dump.size(), 48000u);
  EXPECT_EQ(dump.substr(0, 10), "\r\n0000: 0 ");
  EXPECT_EQ(dump.substr(dump.size() - 24), "\r\n1999: 0 0 0 0 0 0 0 0 ");  // no final line break
  EXPECT_EQ(dump, want);
}

TEST_F(CardTiming, FailedLoadLeavesAnEmptyDump) {
  dir_.Write("RAM.DAT", "old contents");
  JexCtlType ctl = Velocity();
  ctl.BeamDelay = 12000;
  CurrentCardMode[0] = 0;
  EXPECT_EQ(SetKelPcTiming_1(0, 1, 3, ctl), 1);
  EXPECT_STREQ(JexErrMsg, "\n(0) Function: SetKelPcTiming\n---Error: Cannot set Timing Controller");
  // The existing file is found whatever the case of its name, and emptied.
  EXPECT_EQ(dir_.Read("RAM.DAT"), "");
  // Where file names differ by case, this shows that no second file was made beside RAM.DAT.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Ram.dat"));
}

TEST_F(CardTiming, DumpThatCannotBeWrittenDoesNotFailTheLoad) {
  // A directory of that name makes opening the dump for writing fail whatever the user's rights.
  std::filesystem::create_directory(dir_.path() / "Ram.dat");
  JexCtlType ctl = Velocity();
  EXPECT_EQ(SetKelPcTiming_1(3, 1, 1, ctl), 0);
  EXPECT_STREQ(JexErrMsg, "");
}

TEST_F(CardTiming, TransducerTestCodesReachTheRecord) {
  JexCtlType ctl = Velocity();
  ASSERT_EQ(SetKelPcTiming(3, 2, 1, ctl), 0);
  // The call writes into its caller's record: the 2 that Velocity() put in Nxmt[0] is gone
  // afterwards.
  EXPECT_EQ(ctl.Nxmt[0], -1);
  EXPECT_EQ(ctl.Nxmt[1], -2);
  EXPECT_EQ(ctl.Nxmt[2], -3);
}

}  // namespace
