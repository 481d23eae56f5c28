// The PC speaker. A tone is logged with its frequency and length (machine time from
// sound() to nosound()): kept in memory for tests and, when PCSIM_SPEAKER_LOG names a
// file ("-" for standard error), appended there as "tone <hz> Hz <ms> ms". Nothing is
// heard: the speaker is silent here, in a window as headless.
#pragma once

#include <vector>

namespace pc {

// Starts a tone of `hz` (a running one ends first).
void sound(unsigned hz);
// Ends the tone; nothing when none sounds.
void nosound();

struct Tone {
  unsigned hz;
  long long ms;
  bool operator==(const Tone&) const = default;
};

// Logs a tone of known length without waiting (the BIOS bell).
void RecordTone(unsigned hz, long long ms);
// Every tone so far, oldest first.
const std::vector<Tone>& SpeakerLog();
void ClearSpeakerLog();

}  // namespace pc
