/*
 * Keeps each waiting event in two maps that must change together: events_, ordered by time and
 * then id, yields the next to run, while times_ gives Cancel the time it needs to find the event
 * by id.
 */
#include "platform/scheduler.h"

namespace pc {

Scheduler::EventId Scheduler::At(Nanos when, std::function<void()> fn) {
  const EventId id = next_id_++;
  events_.emplace(std::make_pair(when, id), std::move(fn));
  times_.emplace(id, when);
  return id;
}

void Scheduler::Cancel(EventId id) {
  auto it = times_.find(id);
  if (it == times_.end()) return;
  events_.erase(std::make_pair(it->second, id));
  times_.erase(it);
}

bool Scheduler::Pending(EventId id) const { return times_.count(id) != 0; }

Nanos Scheduler::NextDue() const { return events_.empty() ? -1 : events_.begin()->first.first; }

bool Scheduler::RunOne(Nanos now) {
  if (events_.empty() || events_.begin()->first.first > now) return false;
  // Leaves both maps before it runs, so the callback can schedule or cancel events freely.
  auto node = events_.extract(events_.begin());
  times_.erase(node.key().second);
  node.mapped()();
  return true;
}

}  // namespace pc
