/*
 * Copies a probe's run parameters into the record the timing driver takes, lets the driver load
 * the card from it, and copies the pulse codes back afterwards. The second loader also passes a
 * callback that prints the loaded image as text.
 */
#include "probe/card_timing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "drivers/card/kelpc_timing.h"
#include "platform/dos_path.h"

namespace {

constexpr const char* kDumpFile = "Ram.dat";
constexpr int kDumpBytes = 2000;

void CopyBack(const PingTiming& t, JexCtlType& ctl) {
  for (int i = 0; i < 3; ++i) ctl.Nxmt[i] = t.Nxmt[i];
}

}  // namespace

PingTiming PingTimingOf(const JexCtlType& ctl) {
  PingTiming t;
  t.Nlag = ctl.Nlag;
  for (int i = 0; i < 3; ++i) {
    t.Nxmt[i] = ctl.Nxmt[i];
    t.Lag[i] = ctl.Lag[i];
    t.LagDelay[i] = ctl.LagDelay[i];
    t.FirstSamp[i] = ctl.FirstSamp[i];
  }
  t.Nsamp = ctl.Nsamp;
  t.SampInterval = ctl.SampInterval;
  t.BeamDelay = ctl.BeamDelay;
  return t;
}

int SetKelPcTiming(int card, int type, int beams, JexCtlType& ctl) {
  PingTiming t = PingTimingOf(ctl);
  // The PingTiming argument selects the driver's overload, so this is not a recursive call.
  const int result = ::SetKelPcTiming(card, type, beams, t);
  CopyBack(t, ctl);
  return result;
}

void MakeBitString(std::uint8_t b, char* s) {
  s[0] = '\0';
  // 0xA0 gives "1 0 1 0 0 0 0 0 ".
  for (unsigned mask = 0x80; mask != 0; mask >>= 1) std::strcat(s, (b & mask) ? "1 " : "0 ");
}

int SetKelPcTiming_1(int card, int PulseMode, int beams, JexCtlType& ctl) {
  // Opened before the load, so a failed load still empties an older dump; binary mode keeps each
  // CR LF as written.
  std::FILE* dump = std::fopen(pc::ResolveDosPath(kDumpFile).c_str(), "wb");
  PingTiming t = PingTimingOf(ctl);
  const int result = LoadKelPcTiming(card, PulseMode, beams, t, [dump](const TimingImage& image) {
    if (!dump) return;
    char bits[17];
    for (int i = 0; i < kDumpBytes; ++i) {
      MakeBitString(image.at(i), bits);
      std::fprintf(dump, "\r\n%04d: %s", i, bits);
    }
  });
  CopyBack(t, ctl);
  if (dump) std::fclose(dump);
  return result;
}
