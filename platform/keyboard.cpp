#include "platform/keyboard.h"

#include <deque>
#include <map>

#include "platform/machine.h"

namespace pc {

namespace {

struct KeyboardState {
  std::deque<std::uint16_t> queue;
  std::map<int, std::function<void()>> sources;
  int next_token = 1;
};

KeyboardState& State() {
  static KeyboardState s;
  return s;
}

// What one BIOS keyboard call costs: lets a virtual clock move while a program polls.
constexpr Nanos kKeyboardCallCost = 10 * kMicro;

void PollSources() {
  Machine::Current().Spend(kKeyboardCallCost);
  // Copy: a source may remove itself.
  auto sources = State().sources;
  for (auto& [token, poll] : sources) poll();
}

}  // namespace

bool KeyWaiting() {
  PollSources();
  return !State().queue.empty();
}

std::uint16_t ReadKey() {
  while (!KeyWaiting()) Machine::Current().Delay(kMilli);
  const std::uint16_t k = State().queue.front();
  State().queue.pop_front();
  return k;
}

std::uint16_t PeekKey() { return KeyWaiting() ? State().queue.front() : 0; }

void PushKey(std::uint16_t key_word) { State().queue.push_back(key_word); }

void FlushKeys() { State().queue.clear(); }

int AddKeySource(std::function<void()> poll) {
  const int token = State().next_token++;
  State().sources.emplace(token, std::move(poll));
  return token;
}

void RemoveKeySource(int token) { State().sources.erase(token); }

}  // namespace pc
