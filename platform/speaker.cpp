/*
 * Turns sound() and nosound() into log entries: the first notes frequency and start time, the
 * second measures the length and passes it to RecordTone, which also takes tones of known length
 * directly. The state belongs to the current machine.
 */
#include "platform/speaker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/machine.h"

namespace pc {

namespace {

struct SpeakerState {
  std::vector<Tone> log;
  bool on = false;
  unsigned hz = 0;
  Nanos since = 0;
};

SpeakerState& Sp() { return Machine::Current().Part<SpeakerState>(); }

}  // namespace

void RecordTone(unsigned hz, long long ms) {
  Sp().log.push_back({hz, ms});
  const char* path = std::getenv("PCSIM_SPEAKER_LOG");
  if (path == nullptr || *path == '\0') return;
  const bool to_stderr = std::strcmp(path, "-") == 0;
  std::FILE* f = to_stderr ? stderr : std::fopen(path, "a");
  if (f == nullptr) return;
  std::fprintf(f, "tone %u Hz %lld ms\n", hz, ms);
  if (!to_stderr) std::fclose(f);
}

void sound(unsigned hz) {
  // Logs a running tone before its hz and since are overwritten.
  nosound();
  auto& s = Sp();
  s.on = true;
  s.hz = hz;
  s.since = Machine::Current().clock().Now();
}

void nosound() {
  auto& s = Sp();
  if (!s.on) return;
  s.on = false;
  const Nanos length = Machine::Current().clock().Now() - s.since;
  // Adding half a unit rounds to the nearest millisecond: 2.5 ms is logged as 3, 2.4 ms as 2.
  RecordTone(s.hz, (length + kMilli / 2) / kMilli);
}

const std::vector<Tone>& SpeakerLog() { return Sp().log; }
void ClearSpeakerLog() { Sp().log.clear(); }

}  // namespace pc
