/*
 * Turns ping parameters into a memory image and copies it to the card's timing RAM in one call,
 * offering the finished buffer to an optional callback.
 */
#include "drivers/card/kelpc_timing.h"

#include "drivers/card/kelpc.h"

int LoadKelPcTiming(int card, int type, int beams, PingTiming& t,
                    const std::function<void(const TimingImage&)>& after_load) {
  TimingImage image(TimingImageLength(t.BeamDelay));
  if (!image.allocated()) {
    AddKelPcErrMsg(card, "SetKelPcTiming", "Insufficient Memory");
    return 1;
  }
  const bool master = CurrentCardMode[card] == 0;
  // The order matters: a failed build short-circuits the write, so the card never receives part of
  // a pattern.
  if (!BuildTimingImage(type, beams, t, master, image) ||
      WriteTimingRam(card, 0, image.bytes(), image.length(), 1) != 0) {
    AddKelPcErrMsg(card, "SetKelPcTiming", "Cannot set Timing Controller");
    return 1;
  }
  if (after_load) after_load(image);
  return 0;
}

int SetKelPcTiming(int card, int type, int beams, PingTiming& t) {
  return LoadKelPcTiming(card, type, beams, t);
}
