// The pop-up windows' line editor: a field of any width on any row of a window, any
// previous contents (longer than the field, longer than the 99 characters that count,
// with or without trailing blanks), then keys: the editing keys, printable and other
// characters, any key word, Enter when they run out. Enter leaves exactly the field's
// characters in the buffer, Esc an empty one; nothing is written beyond the buffer the
// caller gave, nor drawn outside the window.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/display.h"
#include "platform/graphics/framebuffer.h"
#include "platform/keyboard.h"
#include "test_support/fuzz/fuzz_input.h"
#include "ui/graphics/line_editor.h"
#include "ui/graphics/popup_window.h"
#include "ui/graphics/screen.h"
#include "ui/graphics/window_text.h"

namespace {

constexpr PopUpWindowType kWindow{"Edit", 100, 100, 600, 220};

// Graphics open and the window up, once for the process.
bool g_window_open = false;

void OpenWindow() {
  if (g_window_open) return;
  Initialize_Graphics();
  KEL_FUZZ_CHECK(InitPopUpWindows() == 0, "the pop-up stack starts");
  PopUpWindowType w = kWindow;
  KEL_FUZZ_CHECK(PopUpWindow(&w) == 0, "the window opens");
  g_window_open = true;
}

// Whether two screens are the same outside the window (row by row, compared whole).
bool SameOutside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  constexpr int kWidth = pc::Framebuffer::kWidth;
  for (int y = 0; y < pc::Framebuffer::kHeight; ++y) {
    const std::uint8_t* ra = a.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
    const std::uint8_t* rb = b.data() + static_cast<std::ptrdiff_t>(y) * kWidth;
    if (y < kWindow.Y1 || y > kWindow.Y2) {
      if (std::memcmp(ra, rb, kWidth) != 0) return false;
    } else if (std::memcmp(ra, rb, kWindow.X1) != 0 ||
               std::memcmp(ra + kWindow.X2 + 1, rb + kWindow.X2 + 1, kWidth - kWindow.X2 - 1) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OpenWindow();
  FuzzedDataProvider in(data, size);
  SetWindowTextOutput(&kWindow);
  const auto row = in.ConsumeIntegralInRange<std::int16_t>(1, Twin.ny);
  const auto width = in.ConsumeIntegralInRange<std::int16_t>(0, Twin.nx);
  const std::string previous = in.ConsumeRandomLengthString(160);
  const std::string keys = kelfuzz::TypedKeys(in);

  // The caller's buffer: the field and its terminator, or the previous contents if longer.
  const std::size_t text = strnlen(previous.c_str(), previous.size());
  const std::size_t room = std::max(static_cast<std::size_t>(width) + 1, text + 1);
  const auto buf = std::make_unique<char[]>(room);
  std::memcpy(buf.get(), previous.c_str(), text + 1);

  const std::vector<std::uint8_t> before = pc::GraphicsScreen().pixels();
  SetWindowTextInput(1, row, width);
  pc::ResetKeyboard(pc::KeySources::kNone);
  std::string error;
  if (!pc::UseKeyScript(keys, &error)) kelfuzz::Fail("the keys make no script: %s", error.c_str());
  const int result = GetUserString(buf.get());
  pc::ResetKeyboard(pc::KeySources::kNone);

  KEL_FUZZ_CHECK(result == 0 || result == 1, "Enter or Esc");
  if (result == 0)
    KEL_FUZZ_CHECK(strnlen(buf.get(), room) == static_cast<std::size_t>(width), "the field's characters");
  else
    KEL_FUZZ_CHECK(buf[0] == '\0', "Esc empties the buffer");
  KEL_FUZZ_CHECK(SameOutside(before, pc::GraphicsScreen().pixels()), "nothing drawn outside the window");
  return 0;
}
