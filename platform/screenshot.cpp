/*
 * Keeps a screenshot function with the current machine and sends each request to it, or to the
 * console writer when none is installed.
 */
#include "platform/screenshot.h"

#include "platform/console.h"
#include "platform/machine.h"

namespace pc {

namespace {
// Who owns the machine's screen now.
struct ScreenOwner {
  std::function<bool(const std::string&)> taker;
};

// Returned by reference, so that SetScreenshotTaker can assign into the machine's own state.
std::function<bool(const std::string&)>& Taker() { return Machine::Current().Part<ScreenOwner>().taker; }
}  // namespace

void SetScreenshotTaker(std::function<bool(const std::string& path)> taker) {
  Taker() = std::move(taker);
}

std::function<bool(const std::string& path)> CurrentScreenshotTaker() { return Taker(); }

bool TakeScreenshot(const std::string& path) {
  return Taker() ? Taker()(path) : WriteConsoleScreenshot(path);
}

}  // namespace pc
