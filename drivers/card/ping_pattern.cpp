/*
 * Builds ping patterns slot by slot in a zeroed memory image. The loader sizes the image with
 * TimingImageLength, then BuildTimingImage picks a builder, which lays pulses, strobes and beam
 * codes into one section per beam. Errors are not returned by the builders: they set the image's
 * overflow flag, which stays set and is read once at the end through fits().
 */
#include "drivers/card/ping_pattern.h"

#include <algorithm>
#include <cstring>
#include <new>

const std::uint8_t BeamEnableMask[3] = {1, 2, 3};

const char* const CodedPulse[7] = {"0110001", "0011010", "1000110", "0101100",
                                   "000",     "010",     "001"};

// The trailing parentheses zero the buffer, which the builders need because they mostly OR bits
// in.
TimingImage::TimingImage(int length)
    : bytes_(new (std::nothrow) std::uint8_t[kTimingImageBytes]()),
      length_(std::clamp(length, 0, kTimingImageBytes)) {}

bool TimingImage::Inside(int slot) {
  if (slot >= 0 && slot < length_) return true;
  overflow_ = true;
  return false;
}

void TimingImage::Or(int slot, std::uint8_t bits) {
  if (Inside(slot)) bytes_[slot] |= bits;
}

void TimingImage::Put(int slot, std::uint8_t value) {
  if (Inside(slot)) bytes_[slot] = value;
}

// An empty range is no error wherever it lies; one that is partly outside sets the flag but still
// writes the part inside.
void TimingImage::OrRange(int first, int last, std::uint8_t bits) {
  if (last < first) return;
  if (first < 0 || last >= length_) overflow_ = true;
  for (int i = std::max(first, 0); i <= std::min(last, length_ - 1); ++i) bytes_[i] |= bits;
}

int SetPulse(int n, TimingImage& image, int q) {
  if (n >= 1) {
    image.OrRange(q, q + n - 1, kSlotTransmit);
    return n;
  }
  // Code -n uses string n - 1: -1 gives seven chips and 14 slots, -5 gives "000" and 6 slots with
  // no phase bit.
  if (n < -7 || n == 0) return 0;
  const char* chips = CodedPulse[-n - 1];
  const int nchips = static_cast<int>(std::strlen(chips));
  for (int c = 0; c < nchips; ++c) {
    const std::uint8_t v = chips[c] == '1' ? kSlotTransmit | kSlotPhase : kSlotTransmit;
    image.OrRange(q + 2 * c, q + 2 * c + 1, v);
  }
  return 2 * nchips;
}

namespace {

// Sections of beams 1 to `beams`; more than three beams have no beam code.
bool BeamsBuildable(int beams, TimingImage& image) {
  if (beams <= 3) return true;
  image.Refuse();
  return false;
}

// Clears the section's first slot and returns its first position.
int StartSection(const PingTiming& t, int b, TimingImage& image) {
  // With BeamDelay 100, section 2 clears slot 100 and its positions start at 101. The clear is
  // needed because a velocity section's beam code runs on into the next section.
  const int s = t.BeamDelay * (b - 1);
  image.Put(s, 0);
  return s + 1;
}

}  // namespace

int SetAmpPing(int beams, const PingTiming& t, TimingImage& image) {
  if (!BeamsBuildable(beams, image)) return 3 * t.BeamDelay;
  for (int b = 1; b <= beams; ++b) {
    const int p = StartSection(t, b, image);
    const int e = p + SetPulse(t.Nxmt[0], image, p);
    int strobe = p + t.FirstSamp[0];
    if (b == 1) image.OrRange(strobe, strobe + t.SampInterval - 1, kSlotFirstWindow);
    for (int m = 0; m < t.Nsamp; ++m) {
      image.Or(strobe, kSlotStrobe);
      strobe += t.SampInterval;
    }
    // The beam code starts after the pulse and ends one interval past the last strobe: with p 1,
    // FirstSamp 20, SampInterval 10 and Nsamp 3, strobes fall at 21, 31 and 41 and the code ends
    // at 51.
    image.OrRange(e, strobe, BeamEnableMask[b - 1]);
  }
  return 3 * t.BeamDelay;
}

int SetVelPing(int beams, const PingTiming& t, TimingImage& image) {
  if (!BeamsBuildable(beams, image)) return 3 * t.BeamDelay;
  // The per-lag arrays hold three entries, so a larger count would index past them.
  if (t.Nlag > 3) {
    image.Refuse();
    return 3 * t.BeamDelay;
  }
  for (int b = 1; b <= beams; ++b) {
    const int p = StartSection(t, b, image);
    int q = p;
    for (int k = 0; k < t.Nlag; ++k) {
      SetPulse(t.Nxmt[k], image, q);
      SetPulse(t.Nxmt[k], image, q + t.Lag[k]);
      q += t.Lag[k] + t.LagDelay[k];
    }
    if (b == 1) {
      const int w = p + t.FirstSamp[0];
      image.OrRange(w, w + t.SampInterval - 1, kSlotFirstWindow);
    }
    // Walks the lags again with the same steps as the pulse loop, so each strobe pair keeps the
    // spacing of its pulse pair.
    q = p;
    for (int k = 0; k < t.Nlag; ++k) {
      for (int m = 0; m < t.Nsamp; ++m) {
        const int g = q + t.FirstSamp[k] + m * t.SampInterval;
        image.Or(g, kSlotStrobe);
        image.Or(g + t.Lag[k], kSlotStrobe);
      }
      q += t.Lag[k] + t.LagDelay[k];
    }
    // Up to and including the second slot of the next section.
    image.OrRange(p, p + t.BeamDelay, BeamEnableMask[b - 1]);
  }
  return 3 * t.BeamDelay;
}

XdrTestCodeSet XdrTestCodes = kXdrTestCodes;

int SetXdrTestPing(int beams, PingTiming& t, TimingImage& image) {
  for (int k = 0; k < 3; ++k) t.Nxmt[k] = XdrTestCodes.Nxmt[k];
  return SetAmpPing(beams, t, image);
}

int TimingImageLength(std::int16_t beam_delay) {
  // BeamDelay 1000 gives 3100. From 21812 up the sum wraps to a small length, but BuildTimingImage
  // refuses such delays.
  const auto n = static_cast<std::uint16_t>(3 * static_cast<std::uint16_t>(beam_delay) + 100);
  return std::min<int>(n, kTimingImageBytes);
}

bool BuildTimingImage(int type, int beams, PingTiming& t, bool master, TimingImage& image) {
  // The builders reach slot 3 * BeamDelay + 1.
  if (3 * t.BeamDelay + 2 > kTimingImageBytes) return false;
  int n = 0;
  switch (type) {
    case kAmplitudePing: n = SetAmpPing(beams, t, image); break;
    case kVelocityPing: n = SetVelPing(beams, t, image); break;
    case kTransducerTestPing: n = SetXdrTestPing(beams, t, image); break;
    default: return false;
  }
  if (master) {
    // Put replaces the whole byte, so beam or strobe bits in these two slots are lost. With
    // BeamDelay 0 the first slot is -1 and the pattern is refused.
    image.Put(n - 1, kSlotEndMark);
    image.Put(n, kSlotEndMark);
  }
  return image.fits();
}
