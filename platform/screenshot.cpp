#include "platform/screenshot.h"

#include "platform/console.h"

namespace pc {

namespace {
std::function<bool(const std::string&)>& Taker() {
  static std::function<bool(const std::string&)> taker;
  return taker;
}
}  // namespace

void SetScreenshotTaker(std::function<bool(const std::string& path)> taker) {
  Taker() = std::move(taker);
}

std::function<bool(const std::string& path)> CurrentScreenshotTaker() { return Taker(); }

bool TakeScreenshot(const std::string& path) {
  return Taker() ? Taker()(path) : WriteConsoleScreenshot(path);
}

}  // namespace pc
