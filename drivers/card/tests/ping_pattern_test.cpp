// The ping builders over a memory image: the two worked patterns byte for byte, the
// pulse codes, beam overlaps, and the patterns that do not fit the image.
#include "drivers/card/ping_pattern.h"
#include "test_support/worked_pings.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Every slot of the image not listed must be 0.
void ExpectImage(const TimingImage& image, const std::map<int, std::uint8_t>& want) {
  // The scan runs to kTimingImageBytes rather than image.length(), so a stray write behind a short
  // pattern is noticed too.
  for (int i = 0; i < kTimingImageBytes; ++i) {
    auto it = want.find(i);
    EXPECT_EQ(image.at(i), it == want.end() ? 0 : it->second) << "slot " << i;
  }
}

TEST(PingPattern, WorkedAmplitudePingOnTheMasterCard) {
  PingTiming t = testsupport::WorkedAmplitudePing();
  TimingImage image(TimingImageLength(t.BeamDelay));
  ASSERT_EQ(image.length(), 160);
  ASSERT_TRUE(BuildTimingImage(kAmplitudePing, 1, t, true, image));
  std::map<int, std::uint8_t> want = {{9, 0x61}, {10, 0x41}, {11, 0x21}, {13, 0x21},
                                      {12, 0x01}, {14, 0x01}, {15, 0x01}, {59, 0x80},
                                      {60, 0x80}};
  // The pulse fills slots 1 to 4 and the beam code takes over at slot 5. An amplitude ping does
  // not send the code during the pulse, unlike the velocity ping below.
  for (int i = 1; i <= 4; ++i) want[i] = 0x08;
  for (int i = 5; i <= 8; ++i) want[i] = 0x01;
  ExpectImage(image, want);
}

TEST(PingPattern, WorkedVelocityPingOnASlaveCardHasNoEndMark) {
  PingTiming t;
  t.BeamDelay = 40;
  t.Nlag = 1;
  t.Nxmt[0] = 2;
  t.Lag[0] = 10;
  t.LagDelay[0] = 5;
  t.FirstSamp[0] = 20;
  t.Nsamp = 2;
  t.SampInterval = 3;
  TimingImage image(TimingImageLength(t.BeamDelay));
  EXPECT_EQ(image.length(), 220);
  // The result is 3 * 40 slots although only one beam is built; the image length has 100 more.
  EXPECT_EQ(SetVelPing(1, t, image), 120);
  std::map<int, std::uint8_t> want;
  // Beam code 1 runs from the section's start at slot 1 to slot 41, one past BeamDelay.
  for (int i = 3; i <= 41; ++i) want[i] = 0x01;
  // The two pulses of 2 slots start at 1 and, Lag slots later, at 11. Each slot carries transmit
  // 0x08 together with the beam code.
  for (int i : {1, 2, 11, 12}) want[i] = 0x09;
  want[21] = 0x61;
  want[22] = want[23] = 0x41;
  // Strobes for the first pulse fall on 21 and 24, and those for the second on 31 and 34, again 10
  // slots later. Slot 21 also opens the three-slot window, hence 0x61 there.
  for (int i : {24, 31, 34}) want[i] = 0x21;
  ExpectImage(image, want);
  // Without a master's end mark, BuildTimingImage must give the same bytes as calling SetVelPing
  // directly.
  TimingImage again(220);
  ASSERT_TRUE(BuildTimingImage(kVelocityPing, 1, t, false, again));
  for (int i = 0; i < 220; ++i) EXPECT_EQ(again.at(i), image.at(i)) << i;
}

TEST(PingPattern, PulseCodes) {
  struct Case {
    int n;
    std::vector<std::uint8_t> slots;
  };
  // Codes -1 and -4 to -7 expand to chips of two slots, and a chip of value 1 adds the phase bit
  // 0x10 to transmit 0x08: code -6 is chips 0, 1, 0. A positive number is a plain pulse of that
  // many slots, while 0 and -8 write nothing and return 0.
  const std::vector<Case> cases = {
      {-1, {8, 8, 0x18, 0x18, 0x18, 0x18, 8, 8, 8, 8, 8, 8, 0x18, 0x18}},
      {-4, {8, 8, 0x18, 0x18, 8, 8, 0x18, 0x18, 0x18, 0x18, 8, 8, 8, 8}},
      {-5, {8, 8, 8, 8, 8, 8}},
      {-6, {8, 8, 0x18, 0x18, 8, 8}},
      {-7, {8, 8, 8, 8, 0x18, 0x18}},
      {3, {8, 8, 8}},
      {0, {}},
      {-8, {}},
  };
  for (const Case& c : cases) {
    // Starting at slot 10 leaves room to see writes in front of the pulse as well as behind it.
    TimingImage image(100);
    EXPECT_EQ(SetPulse(c.n, image, 10), static_cast<int>(c.slots.size())) << c.n;
    for (int i = 0; i < 100; ++i) {
      const int k = i - 10;
      const std::uint8_t want = k >= 0 && k < static_cast<int>(c.slots.size()) ? c.slots[k] : 0;
      EXPECT_EQ(image.at(i), want) << "code " << c.n << " slot " << i;
    }
  }
}

// Two lags are set. The first takes 40 + 100 = 140 slots and the second 60 + 100 = 160, which
// together fill the 300 slots of a section.
PingTiming ThreeLagTiming() {
  PingTiming t;
  t.BeamDelay = 300;
  t.Nlag = 2;
  t.Nxmt[0] = t.Nxmt[1] = -1;
  t.Lag[0] = 40;
  t.Lag[1] = 60;
  t.LagDelay[0] = 100;
  t.LagDelay[1] = 100;
  t.FirstSamp[0] = t.FirstSamp[1] = 30;
  t.Nsamp = 5;
  t.SampInterval = 4;
  return t;
}

TEST(PingPattern, VelocitySectionsOverlapByOneSlot) {
  PingTiming t = ThreeLagTiming();
  TimingImage image(TimingImageLength(t.BeamDelay));
  ASSERT_TRUE(BuildTimingImage(kVelocityPing, 3, t, false, image));
  EXPECT_EQ(image.at(0), 0);
  EXPECT_EQ(image.at(t.BeamDelay), 0);  // each section clears its first slot
  EXPECT_EQ(image.at(2 * t.BeamDelay), 0);
  // The low two bits hold the beam code. Beam 1's code runs one slot into beam 2's section and is
  // ORed with it there, so slot 301 reads 1 | 2 = 3 while slot 302 has only 2.
  EXPECT_EQ(image.at(t.BeamDelay + 1) & 3, 3);      // beams 1 and 2
  EXPECT_EQ(image.at(2 * t.BeamDelay + 1) & 3, 3);  // beams 2 and 3
  EXPECT_EQ(image.at(t.BeamDelay + 2) & 3, 2);
  EXPECT_EQ(image.at(3 * t.BeamDelay + 1) & 3, 3);  // the last code runs past the pattern
  EXPECT_EQ(image.at(3 * t.BeamDelay + 2), 0);
  // Strobe pairs of the second lag in beam 3: q = p + 140, first at q + 30 and + 60.
  const int p3 = 2 * t.BeamDelay + 1;
  // With p3 = 601 the pair falls on slots 771 and 831, the second one Lag[1] = 60 slots after the
  // first.
  EXPECT_EQ(image.at(p3 + 140 + 30) & kSlotStrobe, kSlotStrobe);
  EXPECT_EQ(image.at(p3 + 140 + 30 + 60) & kSlotStrobe, kSlotStrobe);
  // The first-sample window is beam 1's alone.
  int windows = 0;
  // Three beams with two lags each give many first strobes, yet only 4 slots, one sample interval,
  // may carry the window bit.
  for (int i = 0; i < image.length(); ++i) windows += (image.at(i) & kSlotFirstWindow) != 0;
  EXPECT_EQ(windows, t.SampInterval);
}

TEST(PingPattern, LengthIsThreeSectionsForAnyBeamCount) {
  for (int beams : {1, 2, 3}) {
    PingTiming t = ThreeLagTiming();
    TimingImage amp(TimingImageLength(t.BeamDelay)), vel(TimingImageLength(t.BeamDelay));
    EXPECT_EQ(SetAmpPing(beams, t, amp), 900);
    EXPECT_EQ(SetVelPing(beams, t, vel), 900);
    // Sections of beams that are not built stay 0.
    for (int i = beams * t.BeamDelay + 2; i < vel.length(); ++i) ASSERT_EQ(vel.at(i), 0) << i;
  }
}

TEST(PingPattern, AmplitudeSectionEndsWithItsLastStrobeInterval) {
  PingTiming t;
  t.BeamDelay = 500;
  t.Nxmt[0] = -2;
  t.FirstSamp[0] = 50;
  t.Nsamp = 10;
  t.SampInterval = 3;
  TimingImage image(TimingImageLength(t.BeamDelay));
  SetAmpPing(2, t, image);
  // Beam 2 starts at slot 501. Its ten strobes run from 551 to 578 in steps of 3, its code ends at
  // 581, and the rest of the section stays empty.
  const int p2 = t.BeamDelay + 1;
  EXPECT_EQ(image.at(p2 + 14), 2);                  // beam code from the pulse's end
  EXPECT_EQ(image.at(p2 + 50 + 30), 2);             // one interval behind the last strobe
  EXPECT_EQ(image.at(p2 + 50 + 27), kSlotStrobe | 2);
  for (int i = p2 + 81; i < 2 * t.BeamDelay; ++i) ASSERT_EQ(image.at(i), 0) << i;
}

TEST(PingPattern, TransducerTestSetsTheCodesAndFits) {
  PingTiming t;
  t.BeamDelay = 100;
  t.FirstSamp[0] = 20;
  t.Nsamp = 4;
  t.SampInterval = 2;
  TimingImage image(TimingImageLength(t.BeamDelay));
  ASSERT_TRUE(BuildTimingImage(kTransducerTestPing, 3, t, true, image));
  // The builder writes the test codes into the caller's timing, so Nxmt is left unset above and
  // checked here.
  EXPECT_EQ(t.Nxmt[0], -1);
  EXPECT_EQ(t.Nxmt[1], -2);
  EXPECT_EQ(t.Nxmt[2], -3);
  EXPECT_EQ(image.at(3), 0x18);  // chip 2 of code -1; the beam code starts behind the pulse
  EXPECT_EQ(image.at(15), 1);
  // The end mark sits at 3 * 100 - 1 and 3 * 100.
  EXPECT_EQ(image.at(299), 0x80);
  EXPECT_EQ(image.at(300), 0x80);
}

TEST(PingPattern, TrimoutsTransducerTestUsesTheThreeChipCodes) {
  PingTiming t;
  t.BeamDelay = 30;
  t.FirstSamp[0] = 10;
  t.Nsamp = 2;
  t.SampInterval = 3;
  // XdrTestCodes is shared by the whole program. The result is kept in a variable and the default
  // table put back before the assertion, because a failed ASSERT_TRUE returns at once and would
  // leave the other codes to later tests.
  XdrTestCodes = kTrimoutXdrTestCodes;
  TimingImage image(TimingImageLength(t.BeamDelay));
  const bool built = BuildTimingImage(kTransducerTestPing, 2, t, false, image);
  XdrTestCodes = kXdrTestCodes;
  ASSERT_TRUE(built);
  EXPECT_EQ(t.Nxmt[0], -5);
  EXPECT_EQ(t.Nxmt[1], -6);
  EXPECT_EQ(t.Nxmt[2], -7);
  // Each beam's section: the 6 slots of code -5 ("000", transmit without phase), the
  // beam code from the pulse's end to one interval behind the last strobe.
  std::map<int, std::uint8_t> want;
  for (int b = 0; b < 2; ++b) {
    // The sections start at slots 1 and 31. Strobes follow at p + 10 and p + 13, and the code ends
    // at p + 10 + 2 * 3 = p + 16.
    const int p = 30 * b + 1;
    const std::uint8_t code = static_cast<std::uint8_t>(b + 1);
    for (int i = 0; i < 6; ++i) want[p + i] = kSlotTransmit;
    for (int i = p + 6; i <= p + 16; ++i) want[i] = code;
    want[p + 10] = kSlotStrobe | code;
    want[p + 13] = kSlotStrobe | code;
  }
  // The window bit is added to what the loop stored: slot 11 becomes strobe, beam code 1 and
  // window together.
  for (int i = 11; i <= 13; ++i) want[i] |= kSlotFirstWindow;  // beam 1 only
  ExpectImage(image, want);
}

TEST(PingPattern, PatternsOutsideTheImageAreRefusedWithoutWritingPastIt) {
  struct Case {
    const char* what;
    std::int16_t beam_delay, first_samp, nsamp, lag, nlag;
    int beams;
    bool master, fits;
  };
  // The end mark decides the first rows: for 10666 it lands on slots 31997 and 31998, inside the
  // 32000 bytes, while for 10667 it would need 32000 and 32001. With BeamDelay 0 its first slot
  // would be -1, which only a master card writes, so the same empty pattern fits on a slave.
  const std::vector<Case> cases = {
      {"largest beam delay", 10666, 20, 10, 40, 1, 3, true, true},
      {"beam delay one above", 10667, 20, 10, 40, 1, 3, true, false},
      {"beam delay past 16 bits of index", 12000, 20, 10, 40, 1, 3, true, false},
      {"negative first sample", 500, -30, 10, 40, 1, 1, false, false},
      {"strobes past the image", 500, 20, 400, 40, 1, 3, false, false},
      {"lag past the image", 500, 20, 10, 700, 1, 3, false, false},
      {"end mark before slot 0", 0, 0, 0, 0, 0, 1, true, false},
      {"empty slave pattern", 0, 0, 0, 0, 0, 1, false, true},
      {"four lags", 500, 20, 10, 40, 4, 1, false, false},
      {"four beams", 500, 20, 10, 40, 1, 4, false, false},
  };
  for (const Case& c : cases) {
    PingTiming t;
    t.BeamDelay = c.beam_delay;
    t.Nlag = c.nlag;
    t.Nxmt[0] = t.Nxmt[1] = t.Nxmt[2] = 2;
    t.Lag[0] = t.Lag[1] = t.Lag[2] = c.lag;
    // With one lag, Lag and LagDelay together fill the section exactly, so the lag structure adds
    // no overrun of its own.
    t.LagDelay[0] = static_cast<std::int16_t>(c.beam_delay - c.lag);
    t.FirstSamp[0] = c.first_samp;
    t.Nsamp = c.nsamp;
    t.SampInterval = 3;
    TimingImage image(TimingImageLength(t.BeamDelay));
    EXPECT_EQ(BuildTimingImage(kVelocityPing, c.beams, t, c.master, image), c.fits) << c.what;
  }
}

TEST(PingPattern, ImageLengthRule) {
  // Three sections plus 100 slots, capped at 32000: 3 * 20 + 100 = 160. A delay of 10633 gives
  // 31999, the last value under the cap.
  EXPECT_EQ(TimingImageLength(20), 160);
  EXPECT_EQ(TimingImageLength(1000), 3100);
  EXPECT_EQ(TimingImageLength(10633), 31999);
  EXPECT_EQ(TimingImageLength(12000), 32000);
}

}  // namespace
