// The text-mode windows' input field: a field of any length that fits the window, on
// any of its rows, then keys (the editing keys, characters, any key word; Enter when
// they run out). Enter leaves at most the field's characters, without a blank; Esc an
// empty buffer; nothing is written beyond the buffer the caller gave (x2 - x1 + 1
// bytes), and nothing changes on the screen but the field's row inside the window.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "test_support/fuzz/fuzz_input.h"
#include "ui/text/text_input.h"

namespace {

// The inside of a pop-up window, as the programs open one.
constexpr int kLeft = 21, kTop = 11, kRight = 73, kBottom = 14;

// Every cell of the screen but those of row `row` inside the window, as text.
std::string CellsBeside(int row) {
  std::string cells;
  for (int y = 1; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) {
      if (y == kTop + row - 1 && x >= kLeft && x <= kRight) continue;
      const pc::ConsoleCell c = pc::ConsoleCellAt(x, y);
      cells += static_cast<char>(c.ch);
      cells += static_cast<char>(c.attr);
    }
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int width = kRight - kLeft + 1;
  const auto x1 = in.ConsumeIntegralInRange<std::int16_t>(1, width);
  const auto x2 = in.ConsumeIntegralInRange<std::int16_t>(static_cast<std::int16_t>(x1 - 2),
                                                          static_cast<std::int16_t>(x1 + width));
  const auto row = in.ConsumeIntegralInRange<std::int16_t>(1, kBottom - kTop + 1);
  const std::string keys = kelfuzz::TypedKeys(in);

  pc::UseConsoleOutput(pc::ConsoleOutput::kHeadless, -1);
  pc::window(kLeft, kTop, kRight, kBottom);
  const std::string before = CellsBeside(row);
  const std::size_t room = static_cast<std::size_t>(std::max(x2 - x1 + 1, 1));
  const auto buf = std::make_unique<char[]>(room);
  pc::ResetKeyboard(pc::KeySources::kNone);
  std::string error;
  if (!pc::UseKeyScript(keys, &error)) kelfuzz::Fail("the keys make no script: %s", error.c_str());
  const int result = GetInputString(x1, x2, row, buf.get());
  pc::ResetKeyboard(pc::KeySources::kNone);

  KEL_FUZZ_CHECK(result == 0 || result == 1, "Enter or Esc");
  const std::size_t length = strnlen(buf.get(), room);
  KEL_FUZZ_CHECK(length < room, "the text is terminated inside the buffer");
  if (result == 0) {
    KEL_FUZZ_CHECK(static_cast<int>(length) <= std::max(x2 - x1 - 1, 0), "at most the field's characters");
    KEL_FUZZ_CHECK(std::strchr(buf.get(), ' ') == nullptr, "Enter removes every blank");
  } else {
    KEL_FUZZ_CHECK(length == 0, "Esc empties the buffer");
  }
  KEL_FUZZ_CHECK(CellsBeside(row) == before, "nothing changes beside the field's row");
  return 0;
}
