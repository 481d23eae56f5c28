// A screenshot on request, from the key script or a program: whoever owns the screen for
// a while (the graphics library) installs the taker; without one the text console's cell
// grid is written (pc::WriteConsoleScreenshot).
#pragma once

#include <functional>
#include <string>

namespace pc {

// Installs the function that writes the current screen to a PNG file; nullptr removes it.
void SetScreenshotTaker(std::function<bool(const std::string& path)> taker);
// The taker installed now (empty when none), so that a screen owner that takes over for
// a while can put the previous one back.
std::function<bool(const std::string& path)> CurrentScreenshotTaker();
// Writes the screen to `path`; false when the write failed.
bool TakeScreenshot(const std::string& path);

}  // namespace pc
