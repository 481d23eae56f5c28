// The acquisition screen's numbers: filter lengths, per-sample values, running means and
// their texts, without a screen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "probe/value_lists.h"
#include "programs/acquisition/display_values.h"

namespace {

TEST(DisplayFilterLength, SecondsAtTheSamplingRate) {
  struct Case {
    const char* text;
    float sr;
    std::int32_t n;
  } cases[] = {
      {"   3", 10.0f, 30},
      {"   3", 25.0f, 76},  // 1 / 25 is a little below 0.04 in single precision
      {"   1", 1.0f, 1},
      {"   1", 0.1f, 1},  // a tenth of a sample rounds up to one
      {"  10", 0.3f, 3},
      {" 600", 100.0f, 60001},   // 1 / 100 is a little below 0.01 as well
      {"1200", 100.0f, 120001},  // does not fit 16 bits
      {"1200", 25.0f, 30001},
      {"", 10.0f, 1},
      {"x", 10.0f, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayFilterLength(c.text, c.sr), c.n) << '"' << c.text << "\" at " << c.sr;
  // Every entry of the list at the highest rate gives a length in range.
  for (const char* text : DFList) EXPECT_GE(DisplayFilterLength(text, 100.0f), 100) << text;
}

TEST(DisplaySampleValues, MeanRatioAndCorrelationOfTheBeams) {
  const std::uint8_t amp[3] = {60, 40, 30};
  const std::int16_t noise[3] = {40, 40, 40};
  // (20 + 0 - 10) x 0.43 / 3
  EXPECT_FLOAT_EQ(MeanSnr(amp, noise, 3), static_cast<float>(10 * (0.43 / 3)));
  EXPECT_FLOAT_EQ(MeanSnr(amp, noise, 2), static_cast<float>(20 * (0.43 / 2)));
  const std::uint8_t cm[3] = {90, 80, 71};
  EXPECT_FLOAT_EQ(MeanCor(cm, 3), 241.0f / 3);
  EXPECT_FLOAT_EQ(MeanCor(cm, 2), 85.0f);
  EXPECT_EQ(MeanCor(cm, 0), 0.0f);

  float user_vel[3] = {7, 7, 7};
  const float vel[3] = {0.25f, -0.5f, 1.0f};
  ComputeUserVel(vel, 2, 100.0f, user_vel);
  EXPECT_FLOAT_EQ(user_vel[0], 25.0f);
  EXPECT_FLOAT_EQ(user_vel[1], -50.0f);
  EXPECT_EQ(user_vel[2], 7.0f) << "a two-beam probe leaves the third";
}

TEST(DisplaySampleValues, TracedVelocitiesAndTheAnalogCurve) {
  const float user[4] = {1, 2, 3, 4};
  struct Case {
    int itr;
    bool x, y, z;
  } cases[] = {{0, true, true, true}, {1, true, false, false}, {2, false, true, false},
               {3, false, false, true}};
  for (const Case& c : cases) {
    float out[4];
    VelocityTraceValues(user, c.itr, out);
    EXPECT_EQ(out[0] == 1, c.x) << c.itr;
    EXPECT_EQ(out[1] == 2, c.y) << c.itr;
    EXPECT_EQ(out[2] == 3, c.z) << c.itr;
    EXPECT_EQ(out[3], 4) << "the analog curve is always traced";
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(out[k] < 10 || out[k] >= 1e30f);
  }
  // 100 cm/s full scale: counts 0 and 4096 at the bottom and the top.
  const float scale = 2 * 100.0f / 4096, bad = 200;
  EXPECT_FLOAT_EQ(AnalogTraceValue(true, 0, scale, 100, bad), -100);
  EXPECT_FLOAT_EQ(AnalogTraceValue(true, 2048, scale, 100, bad), 0);
  EXPECT_FLOAT_EQ(AnalogTraceValue(false, 2048, scale, 100, bad), 200) << "no channel: off the top";
}

DisplaySampleType Sample(const float* vel, const std::uint8_t* amp, const std::uint8_t* cm,
                         int nbeams, bool ad, std::int16_t counts) {
  return {vel, amp, cm, nbeams, ad, counts};
}

TEST(DisplayMeans, StartFromTheFirstSampleAndFollowAFilterOfNSamples) {
  const float v0[3] = {10, -4, 2};
  const std::uint8_t amp[3] = {50, 50, 50}, cm[3] = {80, 80, 80};
  DisplayMeansType m;
  StartDisplayMeans(m, Sample(v0, amp, cm, 3, true, 1000), 0.5f);
  StepDisplayMeans(m, Sample(v0, amp, cm, 3, true, 1000), 4);  // the first sample steps too
  EXPECT_FLOAT_EQ(m.DispVelAcc[0], 10);
  EXPECT_DOUBLE_EQ(m.AccV2[0], (3 * (100 + 0.25) + 100) / 4);
  EXPECT_FLOAT_EQ(m.DispAdAcc, 1000);

  // A step to 20: a quarter of the way per sample.
  const float v1[3] = {20, -4, 2};
  StepDisplayMeans(m, Sample(v1, amp, cm, 3, false, 0), 4);
  EXPECT_FLOAT_EQ(m.DispVelAcc[0], 12.5f);
  EXPECT_FLOAT_EQ(m.DispAdAcc, 1000) << "no channel shown: the analog mean stays";
  for (int k = 0; k < 200; ++k) StepDisplayMeans(m, Sample(v1, amp, cm, 3, false, 0), 4);
  EXPECT_NEAR(m.DispVelAcc[0], 20, 1e-4);

  // The analog mean steps once per beam: one sample of 4000 into a filter of 4 samples
  // moves a three-beam mean by 1 - (3/4)^3 of the way.
  DisplayMeansType a;
  StartDisplayMeans(a, Sample(v0, amp, cm, 3, true, 0), 0);
  StepDisplayMeans(a, Sample(v0, amp, cm, 3, true, 4000), 4);
  EXPECT_NEAR(a.DispAdAcc, 4000 * (1 - 27.0 / 64), 1e-2);
  DisplayMeansType b;
  StartDisplayMeans(b, Sample(v0, amp, cm, 1, true, 0), 0);
  StepDisplayMeans(b, Sample(v0, amp, cm, 1, true, 4000), 4);
  EXPECT_FLOAT_EQ(b.DispAdAcc, 1000);
}

TEST(DisplayMeans, StandardDeviationOfAnAlternatingVelocity) {
  const std::uint8_t amp[3] = {}, cm[3] = {};
  const float hi[3] = {101, 0, 0}, lo[3] = {99, 0, 0};
  DisplayMeansType m;
  StartDisplayMeans(m, Sample(hi, amp, cm, 1, false, 0), 0);
  // A filter of 1024 samples: its weight is exact in single precision. (Other lengths
  // bias both moments by the rounding of 1 / N, which shows in the deviation of a
  // velocity far from zero.)
  for (int k = 0; k < 20000; ++k)
    StepDisplayMeans(m, Sample(k % 2 ? hi : lo, amp, cm, 1, false, 0), 1024);
  const std::int16_t noise[3] = {};
  DisplayValuesType v;
  CompMeanDisplayValues(m, noise, 1, v);
  EXPECT_NEAR(v.DispVel[0], 100, 0.05);
  EXPECT_NEAR(v.DispVar[0], 1.0, 0.01) << "a mean of 100 does not swamp a deviation of 1";
  EXPECT_NEAR(StartingVelocityNoise(100, 2.5f, 100), 100 * 0.015 * 2.5 * 2, 1e-4);
}

TEST(DisplayTexts, ValuesAsTheNumbersShowThem) {
  DisplayValuesType v;
  v.DispVel[0] = 12.3456f;
  v.DispVel[1] = -0.0004f;
  v.DispSnr[0] = 0;      // amplitude at the noise level
  v.DispSnr[1] = -3.7f;  // below it: truncation toward zero of -3.2
  v.DispSnr[2] = 20.5f;
  v.DispCor[0] = 100.4f;
  v.DispCor[1] = 99.5f;
  v.DispCor[2] = 12.49f;
  v.DispVar[0] = 999.0f;
  v.DispAd = 2047.96f;
  DisplayTextsType t;
  FormatDisplayTexts(v, true, t);
  EXPECT_STREQ(t.Vel[0], "   12.346");
  EXPECT_STREQ(t.Vel[1], "   -0.000");
  EXPECT_STREQ(t.Snr[0], "    0");
  EXPECT_STREQ(t.Snr[1], "   -3");
  EXPECT_STREQ(t.Snr[2], "   21");
  EXPECT_STREQ(t.Cor[0], "  100");
  EXPECT_STREQ(t.Cor[1], "  100");
  EXPECT_STREQ(t.Cor[2], "   12");
  EXPECT_STREQ(t.Var[0], "  999.000");
  EXPECT_STREQ(t.Ad, "   2048.0");
  FormatDisplayTexts(v, false, t);
  EXPECT_STREQ(t.Ad, "  ---  ");

  // A deviation beyond 999 is shown as 999.
  DisplayMeansType m;
  m.AccV[0] = 0;
  m.AccV2[0] = 2e6;
  const std::int16_t noise[3] = {30, 30, 30};
  m.DispSnrAcc[0] = 30;
  CompMeanDisplayValues(m, noise, 1, v);
  EXPECT_EQ(v.DispVar[0], 999.0f);
  EXPECT_EQ(v.DispSnr[0], 0.0f);
  m.AccV2[0] = -1;  // rounding can leave a negative variance
  CompMeanDisplayValues(m, noise, 1, v);
  EXPECT_EQ(v.DispVar[0], 0.0f);
}

}  // namespace
