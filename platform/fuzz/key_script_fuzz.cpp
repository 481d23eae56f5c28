// Key scripts: a script parses or is refused with one line naming where; a script that
// parses, made the keyboard's source, gives exactly its keys in order and takes its
// shots (into nothing here: no file is written) as the keyboard is polled.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screenshot.h"
#include "test_support/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto steps = pc::ParseKeyScript(text, &error);
  if (!steps) {
    KEL_FUZZ_CHECK(!error.empty() && error.find('\n') == std::string::npos, "a refusal is one line");
    return 0;
  }
  std::vector<std::uint16_t> keys;
  std::vector<std::string> shots;
  long polls = 0;
  for (const pc::KeyScriptStep& s : *steps) {
    if (s.kind == pc::KeyScriptStep::Kind::kKey) keys.push_back(s.key);
    if (s.kind == pc::KeyScriptStep::Kind::kShot) shots.push_back(s.shot);
    if (s.kind == pc::KeyScriptStep::Kind::kWait) {
      KEL_FUZZ_CHECK(s.polls >= 0, "a wait is not negative");
      polls += s.polls;
    }
  }
  if (polls > 10000) return 0;  // the keys would come, but not within a fuzzing run's time

  std::vector<std::string> taken;
  const auto previous = pc::CurrentScreenshotTaker();
  pc::SetScreenshotTaker([&taken](const std::string& name) {
    taken.push_back(name);
    return true;
  });
  pc::ResetKeyboard(pc::KeySources::kNone);
  KEL_FUZZ_CHECK(pc::UseKeyScript(text, &error), "a script that parses is taken");
  std::vector<std::uint16_t> read;
  const long budget = 2 * (static_cast<long>(steps->size()) + polls) + 16;
  for (long i = 0; i < budget; ++i)
    if (pc::KeyWaiting()) read.push_back(pc::ReadKey());
  pc::ResetKeyboard(pc::KeySources::kNone);
  pc::SetScreenshotTaker(previous);
  KEL_FUZZ_CHECK(read == keys, "the keys come in order, each once");
  KEL_FUZZ_CHECK(taken == shots, "every shot is taken, in order");
  return 0;
}
