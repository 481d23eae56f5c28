/*
 * Reads the eight analog channels one after another by polling the board's ports. Each channel is
 * selected, left to settle, then converted repeatedly while its results are summed and averaged.
 */
#include "programs/calibration/trimin/anlg_scan.h"

#include "platform/io.h"

namespace {
constexpr std::uint16_t kBase = 0x320;
constexpr std::uint16_t kLowByte = kBase;
constexpr std::uint16_t kHighByte = kBase + 1;  // read; a write starts a conversion
constexpr std::uint16_t kControl = kBase + 2;
}  // namespace

void ReadAnlgSample(std::int16_t out[kAnlgChannels]) {
  pc::delay(0);
  for (int c = 0; c < kAnlgChannels; ++c) {
    pc::outportb(kControl, static_cast<std::uint8_t>(c));
    pc::delay(1);
    // Exact: 50 x 4095 is far inside a float's 24 bits.
    float sum = 0;
    for (int i = 0; i < kAnlgReadings; ++i) {
      pc::outportb(kHighByte, static_cast<std::uint8_t>(c));
      pc::delay(1);
      const int high = pc::inportb(kHighByte);
      const int low = pc::inportb(kLowByte);
      // Joins the 12-bit result from its two bytes: high 0x80 and low 0x50 give 128 x 16 + 5 =
      // 2053.
      sum += static_cast<float>(high * 16 + low / 16);
    }
    out[c] = static_cast<std::int16_t>(sum / kAnlgReadings);
  }
}
