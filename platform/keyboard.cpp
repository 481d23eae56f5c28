/*
 * Keeps a queue of key words for the current machine and fills it by polling. KeyWaiting, PeekKey
 * and ReadKey share one polling routine, which lets machine time pass, then asks the script, the
 * terminal and the added sources in that order. ReadKey repeats it with a short delay until a key
 * is there or none can come. The state is a Part of the machine, so another machine has its own
 * queue, script and sources.
 */
#include "platform/keyboard.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/console_device.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/process.h"
#include "platform/screenshot.h"
#include "platform/terminal_key_source.h"

namespace pc {

namespace {

// A key script being played.
struct ScriptPlayer {
  std::vector<KeyScriptStep> steps;
  std::size_t next = 0;
  long waited = 0;  // polls spent on the current <wait N>

  bool Exhausted() const { return next >= steps.size(); }
};

struct KeyboardState {
  std::deque<std::uint16_t> queue;
  std::map<int, std::function<void()>> sources;
  int next_token = 1;
  bool own_source_chosen = false;
  std::unique_ptr<ScriptPlayer> script;
  std::unique_ptr<TerminalKeySource> terminal;
};

KeyboardState& State() { return Machine::Current().Part<KeyboardState>(); }

// What one BIOS keyboard call costs: lets a virtual clock move while a program polls.
constexpr Nanos kKeyboardCallCost = 10 * kMicro;

[[noreturn]] void KeyScriptInvalid(const std::string& message) {
  std::fprintf(stderr, "PCSIM_KEYS: %s\n", message.c_str());
  Exit(kKeyScriptInvalid);
}

void ChooseOwnSource() {
  KeyboardState& s = State();
  if (s.own_source_chosen) return;
  // Set before the attempt, so the choice is made once: a terminal that turns out not to be active
  // is not tried again unless ResetKeyboard clears the flag.
  s.own_source_chosen = true;
  if (const char* path = std::getenv("PCSIM_KEYS"); path != nullptr && *path != '\0') {
    std::ifstream in(path, std::ios::binary);
    if (!in) KeyScriptInvalid(std::string("cannot read ") + path + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto steps = ParseKeyScript(text.str(), &error);
    if (!steps) KeyScriptInvalid(std::string(path) + ": " + error);
    s.script = std::make_unique<ScriptPlayer>();
    s.script->steps = std::move(*steps);
    return;
  }
  if (isatty(STDIN_FILENO)) {
    auto terminal = std::make_unique<TerminalKeySource>(STDIN_FILENO);
    if (terminal->active()) s.terminal = std::move(terminal);
  }
}

// The script gives its next key when the queue is empty; shots and waits on the way
// are taken as it reaches them.
void PlayScript(ScriptPlayer& p) {
  if (!State().queue.empty()) return;
  while (!p.Exhausted()) {
    const KeyScriptStep& step = p.steps[p.next];
    switch (step.kind) {
      case KeyScriptStep::Kind::kWait:
        // With <wait 2>, two polls return with nothing and the third moves on to the next step.
        // Polls made while the queue still holds a key do not count, since they return above.
        if (p.waited < step.polls) {
          ++p.waited;
          return;
        }
        p.waited = 0;
        ++p.next;
        break;
      case KeyScriptStep::Kind::kShot:
        if (!TakeScreenshot(step.shot))
          std::fprintf(stderr, "PCSIM_KEYS: <shot %s>: no screenshot written\n", step.shot.c_str());
        ++p.next;
        break;
      case KeyScriptStep::Kind::kKey:
        State().queue.push_back(step.key);
        ++p.next;
        return;
    }
  }
}

void PollSources() {
  Console().PresentAtPoll();  // the user sees what was written, a frame at a time
  ChooseOwnSource();
  // Comes before the script's turn because it is a service point: a key that a handler pushes here
  // fills the queue, and the script then holds its own key back.
  Machine::Current().Spend(kKeyboardCallCost);
  KeyboardState& s = State();
  if (s.script) PlayScript(*s.script);
  if (s.terminal) {
    std::vector<std::uint16_t> keys;
    s.terminal->Poll(keys);
    s.queue.insert(s.queue.end(), keys.begin(), keys.end());
  }
  // Copy: a source may remove itself.
  auto sources = s.sources;
  // Sources run in token order. One that another source removes during this round is still called
  // from the copy.
  for (auto& [token, poll] : sources) poll();
}

}  // namespace

// Does not look at the queue: a script counts as exhausted once its last key is queued, even if
// unread. Callers should find KeyWaiting false first, as ReadKey does; that call also makes the
// choice of source.
const char* NoKeyCanCome() {
  const KeyboardState& s = State();
  if (s.script) {
    return s.script->Exhausted() ? "PCSIM_KEYS: the key script has run out while the program waits for a key"
                                 : nullptr;
  }
  if (!s.sources.empty()) return nullptr;
  if (s.terminal) return s.terminal->closed() ? "keyboard: the terminal has closed" : nullptr;
  return "keyboard: no key can come (standard input is not a terminal and PCSIM_KEYS is not set)";
}

bool KeyWaiting() {
  PollSources();
  return !State().queue.empty();
}

std::uint16_t ReadKey() {
  Console().Present(true);  // the user sees what was written before the keys are read
  while (!KeyWaiting()) {
    if (const char* why = NoKeyCanCome()) {
      // The screen stays as it is, the line below it on a terminal.
      Machine::Current().console().Finish();
      std::fprintf(stderr, "%s\n", why);
      Exit(kKeyScriptExhausted);
    }
    // Each turn is one poll, so <wait 50> holds ReadKey for about 50 ms of machine time.
    Machine::Current().Delay(kMilli);
  }
  const std::uint16_t k = State().queue.front();
  State().queue.pop_front();
  return k;
}

std::uint16_t PeekKey() { return KeyWaiting() ? State().queue.front() : 0; }

void PushKey(std::uint16_t key_word) { State().queue.push_back(key_word); }

void FlushKeys() { State().queue.clear(); }

int AddKeySource(std::function<void()> poll) {
  // Tokens are not reused, even after ResetKeyboard, so an old token cannot remove a newer source.
  const int token = State().next_token++;
  State().sources.emplace(token, std::move(poll));
  return token;
}

void RemoveKeySource(int token) { State().sources.erase(token); }

bool UseKeyScript(std::string_view text, std::string* error) {
  auto steps = ParseKeyScript(text, error);
  if (!steps) return false;
  KeyboardState& s = State();
  // Keeps a later poll from replacing this script with the environment's choice. Keys already
  // queued stay and are read before the script's first.
  s.own_source_chosen = true;
  s.terminal.reset();
  s.script = std::make_unique<ScriptPlayer>();
  s.script->steps = std::move(*steps);
  return true;
}

bool KeyboardReadsTerminal() {
  ChooseOwnSource();
  return State().terminal != nullptr;
}

void ResetKeyboard(KeySources sources) {
  KeyboardState& s = State();
  s.queue.clear();
  s.sources.clear();
  s.script.reset();
  s.terminal.reset();
  // True here makes ChooseOwnSource return at once, which is how kNone leaves the keyboard without
  // a source of its own.
  s.own_source_chosen = sources == KeySources::kNone;
}

}  // namespace pc
