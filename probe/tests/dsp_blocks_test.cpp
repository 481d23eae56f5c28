// The DSP blocks word by word, and the scale words of velocity collection.
#include "probe/dsp_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "probe/dsp_scaling.h"
#include "probe/fixtures/fixture_probes.h"

namespace {

// The long starts at word 9, byte 18, where a C struct would normally insert padding to align it.
// The words are therefore checked one by one: 0x12345678 goes out as 0x5678 in word 9 and 0x1234
// in word 10.
TEST(DspBlocks, ControlBlockWordsWithTheLongAtAnOddWord) {
  DspCtlType c;
  c.PCDspGo = 1;
  c.PCDspTask = 11;
  c.PCSlave = 4;
  c.PCExtSync = 2;
  c.PCDspFini = -1;
  c.PCDspErr = 7;
  c.PCDspState = 9;
  c.PCEnsSeqNum = 255;
  c.PCDspUs20 = 0xFEDC;
  c.PCDspSecond = 0x12345678;
  std::uint16_t w[kDspCtlWords];
  EncodeDspCtl(c, w);
  const std::uint16_t want[kDspCtlWords] = {1, 11, 4, 2, 0xFFFF, 7, 9, 255, 0xFEDC, 0x5678, 0x1234};
  for (int i = 0; i < kDspCtlWords; ++i) EXPECT_EQ(w[i], want[i]) << "word " << i;
  // Decoding starts from the literal words, not from the encoder's output, so an error made alike
  // in both directions cannot cancel out. The values test the signs: 0xFFFF must come back as -1,
  // while 0xFEDC must stay 65244 and not become -292.
  const DspCtlType back = DecodeDspCtl(want);
  EXPECT_EQ(back.PCDspFini, -1);
  EXPECT_EQ(back.PCDspSecond, 0x12345678);
  EXPECT_EQ(back.PCDspUs20, 0xFEDC);
}

TEST(DspBlocks, ParameterBlockWordsAtTheirOffsets) {
  // Every field a distinct value, so a shifted field shows at once.
  DspParType p;
  // The pointer lists follow the order of the words in the block: v fills words 0-11 with 100-111,
  // and u below fills words 15-29 with 200-214. A new field must go into its list at its place in
  // the block, and the word numbers checked below move with it.
  std::int16_t v = 100;
  for (std::int16_t* f : {&p.PCNping, &p.PCNbeam, &p.PCNlag, &p.PCNpulse, &p.PCNsamp, &p.PCWperPulse,
                          &p.PCWperLag, &p.PCWperBeam, &p.PCACSNsamp, &p.PCNaccLags, &p.PCNaccTerms,
                          &p.PCWperEns})
    *f = v++;
  // Read as signed 16 bits, 40000 would be -25536.
  p.PCNCycPerPing = 40000;  // above 32767: a valid ping count
  p.PCNCycPerEns = -2;      // 0xFFFFFFFE, low word first
  std::uint16_t u = 200;
  for (std::uint16_t* f : {&p.PCCorrTreshold, &p.PCAnOutScale1, &p.PCAnOutScale2, &p.PCNoiseLevel[0],
                           &p.PCNoiseLevel[1], &p.PCNoiseLevel[2], &p.PCPhaseToVel1, &p.PCUa1, &p.PCUah1,
                           &p.PCPhaseToVel2, &p.PCUa2, &p.PCUah2, &p.PCPhaseToVel3, &p.PCUa3, &p.PCUah3})
    *f = u++;
  for (int i = 0; i < 9; ++i) p.PCXformMat[i] = static_cast<std::int16_t>(-16384 + i);

  std::uint16_t w[kDspParWords];
  EncodeDspPar(p, w);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(w[i], 100 + i) << "word " << i;
  EXPECT_EQ(w[12], 40000);
  EXPECT_EQ(w[13], 0xFFFE);
  EXPECT_EQ(w[14], 0xFFFF);
  for (int i = 15; i < 30; ++i) EXPECT_EQ(w[i], 200 + (i - 15)) << "word " << i;
  for (int i = 0; i < 9; ++i) EXPECT_EQ(w[30 + i], static_cast<std::uint16_t>(-16384 + i));

  // Encoding the decoded block again compares all the words without naming each field. It relies
  // on the checks above, which have already held w against literal values.
  const DspParType back = DecodeDspPar(w);
  std::uint16_t again[kDspParWords];
  EncodeDspPar(back, again);
  for (int i = 0; i < kDspParWords; ++i) EXPECT_EQ(again[i], w[i]) << "word " << i;
  EXPECT_EQ(back.PCNCycPerPing, 40000);
  EXPECT_EQ(back.PCNCycPerEns, -2);
}

TEST(DspBlocks, AmplitudeRunBlocksLeaveUnusedWordsZero) {
  const DspParType p = AmplitudeRunPar(40, 200);
  std::uint16_t w[kDspParWords];
  EncodeDspPar(p, w);
  // The sizes build on one another: 3 beams x 200 samples are 600 words per pulse, and with one
  // pulse and one lag the words per lag and per beam stay 600.
  const std::uint16_t want[9] = {40, 3, 1, 1, 200, 600, 600, 600, 600};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(w[i], want[i]) << "word " << i;
  for (int i = 9; i < kDspParWords; ++i) EXPECT_EQ(w[i], 0) << "word " << i;
  std::uint16_t c[kDspCtlWords];
  EncodeDspCtl(AmplitudeRunCtl(), c);
  // PCDspGo stays 0 here, whereas the velocity blocks carry 1.
  for (int i = 0; i < kDspCtlWords; ++i) EXPECT_EQ(c[i], i == dspctl::kTask ? 10 : 0) << "word " << i;
}

// Velocity blocks of the laboratory probe with round numbers: Ua 0.5 and 0.25 m/s, a
// matrix whose largest magnitude is 2.
struct VelocityCase {
  // The members are open so that a table row can spoil one input and leave the rest good. Ua[2] is
  // left unset because two lags are in use.
  JexSysParType sys;
  JexConfType conf = fixtures::LabProbeConf();
  JexCtlType ctl;
  VelocityCase() {
    sys.RamCyclesPerPing = 2101;
    sys.RamCyclesPerEns = 250000;
    const float m[9] = {2.0f, -1.0f, 0.5f, 0.0f, -0.25f, 1.0f, 0.5f, 0.5f, -2.0f};
    for (int i = 0; i < 9; ++i) conf.XformMat[i] = m[i];
    ctl.Nlag = 2;
    ctl.Nsamp = 6;
    ctl.VelRange = 0.3f;
    ctl.Ua[0] = 0.5f;
    ctl.Ua[1] = 0.25f;
    ctl.NoiseLevel[0] = 11;
    ctl.NoiseLevel[1] = 12;
    ctl.NoiseLevel[2] = 13;
  }
  // Returns an empty string when the blocks are good, otherwise the error text. The literals 50, 2
  // and 4 come back as PCCorrTreshold, PCExtSync and PCSlave.
  std::string Make(DspCtlType& c, DspParType& p) const {
    return MakeVelocityBlocks(sys, conf, ctl, 50, 2, 4, c, p);
  }
};

TEST(DspScaling, VelocityBlocksFromTheRunParameters) {
  VelocityCase k;
  DspCtlType c;
  DspParType p;
  ASSERT_EQ(k.Make(c, p), "");
  EXPECT_EQ(c.PCDspGo, 1);
  EXPECT_EQ(c.PCDspTask, 11);
  EXPECT_EQ(c.PCSlave, 4);
  EXPECT_EQ(c.PCExtSync, 2);
  // 3 beams, 2 lags, 6 samples, 2 pulses.
  EXPECT_EQ(p.PCNping, 1);
  // Beams x samples = 18 words per pulse; x 2 pulses = 36 per lag; x 2 lags = 72 per beam.
  EXPECT_EQ(p.PCWperPulse, 18);
  EXPECT_EQ(p.PCWperLag, 36);
  EXPECT_EQ(p.PCWperBeam, 72);
  EXPECT_EQ(p.PCACSNsamp, 72);
  EXPECT_EQ(p.PCNaccLags, 6);
  EXPECT_EQ(p.PCNaccTerms, 84);
  EXPECT_EQ(p.PCWperEns, 9);
  EXPECT_EQ(p.PCNCycPerPing, 2101);
  EXPECT_EQ(p.PCNCycPerEns, 250000);
  EXPECT_EQ(p.PCCorrTreshold, 50);
  EXPECT_EQ(p.PCAnOutScale1, 5592);  // 1677.7216 / 0.3
  EXPECT_EQ(p.PCAnOutScale2, 8);
  EXPECT_EQ(p.PCNoiseLevel[2], 13);
  EXPECT_EQ(p.PCPhaseToVel1, 5000);  // 0.5 * 20000 * 2 / 4
  EXPECT_EQ(p.PCUa1, 32768);
  // PCUah is half of PCUa for each lag in use.
  EXPECT_EQ(p.PCUah1, 16384);
  // The ratio of the lag's ambiguity velocity to the first lag's, times 65536: 0.25 / 0.5 gives
  // 32768. A ratio of 1 gives 65536, one more than the word can hold, so a later lag needs a
  // smaller ambiguity velocity than the first.
  EXPECT_EQ(p.PCPhaseToVel2, 32768);  // d = 0.5
  EXPECT_EQ(p.PCUa2, 16384);
  EXPECT_EQ(p.PCUah2, 8192);
  EXPECT_EQ(p.PCPhaseToVel3, 0);  // lag 3 not in use: 0
  EXPECT_EQ(p.PCUa3, 0);
  EXPECT_EQ(p.PCUah3, 0);
  // The largest magnitude is brought to 16384, here by a factor of 8192. PCPhaseToVel1 carries
  // that magnitude, the 2 in its product, so the two must be changed together.
  const std::int16_t m[9] = {16384, -8192, 4096, 0, -2048, 8192, 4096, 4096, -16384};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(p.PCXformMat[i], m[i]) << i;
}

TEST(DspScaling, ScaleWordsThatFitOrAreRefused) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(VelocityCase&);
    const char* error;  // "" when the blocks are good
  };
  // The one-lag row sets Ua[1] to 9, a ratio of 18 that would be refused if it were looked at; its
  // success shows that unused lags are ignored. The 70000 row halves 7.0 to 3.5 for lag 2, which
  // keeps that ratio at 0.5 and leaves PCPhaseToVel1 as the word that fails. For PCAnOutScale1,
  // 1677.7216 / 0.02 gives 83886; ranges below about 0.0256 do not fit.
  const Case cases[] = {
      {"a matrix of largest magnitude 0.5 scales by 32768",
       [](VelocityCase& k) {
         // Cleared first, because the 2.0 and -2.0 of the default matrix would otherwise set the
         // scale.
         for (float& x : k.conf.XformMat) x = 0;
         k.conf.XformMat[0] = 0.5f;
         k.conf.XformMat[4] = -0.25f;
       },
       ""},
      {"a ping of 65535 cycles is valid", [](VelocityCase& k) { k.sys.RamCyclesPerPing = 65535; }, ""},
      {"one lag: no lag-2 words", [](VelocityCase& k) { k.ctl.Nlag = 1; k.ctl.Ua[1] = 9; }, ""},
      {"PCPhaseToVel1 above 65535 for a very short first lag",
       [](VelocityCase& k) { k.ctl.Ua[0] = 7.0f; k.ctl.Ua[1] = 3.5f; },
       "Scale word PCPhaseToVel1 out of range: 70000"},
      {"lag 2 as long as lag 1", [](VelocityCase& k) { k.ctl.Ua[1] = 0.5f; },
       "Scale word PCPhaseToVel2 out of range: 65536"},
      {"lag 3 shorter than lag 1",
       [](VelocityCase& k) { k.ctl.Nlag = 3; k.ctl.Ua[2] = 0.75f; },
       "Scale word PCPhaseToVel3 out of range: 98304"},
      {"a first lag of 0 with two lags", [](VelocityCase& k) { k.ctl.Ua[0] = 0; },
       "First lag has no ambiguity velocity"},
      {"a first lag of 0 alone", [](VelocityCase& k) { k.ctl.Nlag = 1; k.ctl.Ua[0] = 0; },
       "First lag has no ambiguity velocity"},
      {"no lag at all", [](VelocityCase& k) { k.ctl.Nlag = 0; }, "Number of lags out of range: 0"},
      {"a matrix of zeros", [](VelocityCase& k) { for (float& x : k.conf.XformMat) x = 0; },
       "Transform matrix is all zeros"},
      {"a velocity range of 0", [](VelocityCase& k) { k.ctl.VelRange = 0; }, "Velocity range must be above 0"},
      {"a velocity range too small for the output scale", [](VelocityCase& k) { k.ctl.VelRange = 0.02f; },
       "Scale word PCAnOutScale1 out of range: 83886"},
  };
  for (const Case& c : cases) {
    // A fresh case for each row, so one row's change does not reach the next.
    VelocityCase k;
    c.change(k);
    DspCtlType ctl;
    DspParType par;
    EXPECT_EQ(k.Make(ctl, par), c.error) << c.what;
  }

  // The table shows just that such inputs are accepted; here the words themselves are checked, for
  // the small matrix and the longest ping together.
  VelocityCase k;
  k.conf.XformMat[0] = 0.5f;
  for (int i = 1; i < 9; ++i) k.conf.XformMat[i] = i == 4 ? -0.25f : 0.0f;
  k.sys.RamCyclesPerPing = 65535;
  DspCtlType c;
  DspParType p;
  ASSERT_EQ(k.Make(c, p), "");
  // The factor is now 32768: 0.5 becomes 16384 and -0.25 becomes -8192.
  EXPECT_EQ(p.PCXformMat[0], 16384);
  EXPECT_EQ(p.PCXformMat[4], -8192);
  EXPECT_EQ(p.PCPhaseToVel1, 1250);  // 0.5 * 20000 * 0.5 / 4
  std::uint16_t w[kDspParWords];
  EncodeDspPar(p, w);
  EXPECT_EQ(w[dsppar::kNCycPerPing], 65535);
}

}  // namespace
