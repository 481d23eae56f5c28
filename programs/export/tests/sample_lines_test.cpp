// The lines formatted from record bytes against printf of the same values, where a
// group takes its texts from tables made from the header.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "programs/export/jexread/sample_lines.h"
#include "test_support/printf_text.h"

namespace {

using jexport::JexReader;
using testsupport::Printf;

// Slots 3 and 6, whose JexDat blocks lie at 0 and 18 of a record.
void TwoSlots(JexReader& r) {
  r.Layout.JexDat[3] = 0;
  r.Layout.JexDat[6] = 18;
  // Two blocks of 18 bytes put the counter at 36, and its 2 bytes make the 38 of the records
  // below.
  r.Layout.EventCounter = 36;
}

TEST(ByteGroups, SignalToNoiseOfEveryAmplitudeAndExtremeNoiseLevels) {
  JexReader r;
  TwoSlots(r);
  // The extremes test width as well as sign: amplitude 255 over -32768 gives 33023 * 0.43, cut to
  // 14199, which overruns its four columns. Against 255 or 32767 no amplitude is higher, so the
  // result stays 0.
  const std::int16_t noise3[3] = {-32768, 0, 255};
  const std::int16_t noise6[3] = {30, -1, 32767};
  for (int i = 0; i < 3; ++i) {
    r.JexCtl[3].NoiseLevel[i] = noise3[i];
    r.JexCtl[6].NoiseLevel[i] = noise6[i];
  }
  jexport::Selection sel;
  sel.count = 2;
  sel.index[0] = 3;
  sel.index[1] = 6;
  const auto groups = jexport::ByteGroups::SignalToNoise(r, sel);
  // The noise is widened to int before subtracting, and the product is cut, not rounded: 200 over
  // 30 gives 73.1, printed as 73.
  auto snr = [](int amp, int noise) { return amp > noise ? static_cast<unsigned>((amp - noise) * 0.43) : 0u; };
  for (int amp = 0; amp < 256; ++amp) {
    std::uint8_t rec[38] = {};
    const auto a = static_cast<std::uint8_t>(amp);
    // The second slot runs the opposite way, so a mix-up of the two blocks would show.
    const auto b = static_cast<std::uint8_t>(255 - amp);
    rec[jexdat::kAmp] = rec[jexdat::kAmp + 1] = rec[jexdat::kAmp + 2] = a;
    rec[18 + jexdat::kAmp] = rec[18 + jexdat::kAmp + 1] = rec[18 + jexdat::kAmp + 2] = b;
    char buf[jexport::kMaxLineBytes];
    // The returned length bounds the text, so no terminating zero is relied on.
    const std::string got(buf, groups.Put(buf, rec));
    EXPECT_EQ(got, Printf("%2d%4u%4u%4u%2d%4u%4u%4u", 3, snr(a, noise3[0]), snr(a, noise3[1]), snr(a, noise3[2]), 6,
                        snr(b, noise6[0]), snr(b, noise6[1]), snr(b, noise6[2])))
        << amp;
  }
}

TEST(ByteGroups, EveryByteOfTheCountColumns) {
  JexReader r;
  TwoSlots(r);
  jexport::Selection sel;
  sel.count = 1;
  // Slot 6 is first in the selection, yet its bytes are read at 18, from the layout and not from
  // its place in the list.
  sel.index[0] = 6;
  const jexport::ByteGroups groups(r, sel, jexdat::kCm);
  for (int v = 0; v < 256; ++v) {
    std::uint8_t rec[38] = {};
    rec[18 + jexdat::kCm] = static_cast<std::uint8_t>(v);
    // The byte between the two stays zero, which gives the fixed 0 in the middle column.
    rec[18 + jexdat::kCm + 2] = static_cast<std::uint8_t>(255 - v);
    char buf[jexport::kMaxLineBytes];
    EXPECT_EQ(std::string(buf, groups.Put(buf, rec)), Printf("%2d%4u%4u%4u", 6, v, 0, 255 - v));
  }
}

}  // namespace
