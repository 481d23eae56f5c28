// Timed events of the device models: a UART finishing a character, a card's sequencer
// reaching the end of a ping. Events run in time order at the machine's service points.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/clock.h"

namespace pc {

class Scheduler {
 public:
  using EventId = std::uint64_t;
  static constexpr EventId kNoEvent = 0;

  // Schedules `fn` to run once the clock reaches `when`. Events at the same time run in
  // the order they were scheduled.
  EventId At(Nanos when, std::function<void()> fn);
  // Cancels an event that has not run yet; a no-op for kNoEvent or a spent id.
  void Cancel(EventId id);
  bool Pending(EventId id) const;
  // Time of the earliest event, or -1 when there is none.
  Nanos NextDue() const;
  // Takes the earliest event due at or before `now` and runs it; false when none is due.
  bool RunOne(Nanos now);

 private:
  std::map<std::pair<Nanos, EventId>, std::function<void()>> events_;
  std::map<EventId, Nanos> times_;
  EventId next_id_ = 1;
};

}  // namespace pc
