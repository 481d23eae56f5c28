#include "probe/options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The flags in letter order a c e f g h l n o p s u w, as a string of 0s and 1s.
std::string Flags() {
  std::string s;
  for (std::int16_t f : {AnalogOption, UseUserConf, AutoExit, AutoRecordingFile, AutoStart,
                         HighSamplingRate, DisableLagAdjustment, NoTimerCheck, SerialDataOutput,
                         UseUserProcPar, DisablePeakAdjustment, UnattendedOperation, MonochromeDisplay})
    s += f == 1 ? '1' : (f == 0 ? '0' : '?');
  return s;
}

TEST(GetJexFlags, ParsesOptionLetters) {
  struct Case { const char* word; const char* flags; };
  for (Case c : {Case{"-cfo", "0101000010000"}, Case{"-CfO", "0101000010000"},
                 Case{"cfo", "0000000000000"}, Case{"-", "0000000000000"},
                 Case{"", "0000000000000"}, Case{"-x", "0000000000000"},
                 Case{"-ggg", "0000100000000"}, Case{"-x1g?", "0000100000000"},
                 Case{"-acefghlnopsuw", "1111111111111"}, Case{"-ACEFGHLNOPSUW", "1111111111111"},
                 Case{"--h", "0000010000000"}}) {
    ClearJexFlags();
    GetJexFlags(c.word);
    EXPECT_EQ(Flags(), c.flags) << c.word;
  }
}

TEST(GetJexFlags, FlagsAccumulateAndAreNeverCleared) {
  ClearJexFlags();
  GetJexFlags("-c");
  GetJexFlags("-g");
  GetJexFlags("none");
  EXPECT_EQ(Flags(), "0100100000000");
  ClearJexFlags();
}

}  // namespace
