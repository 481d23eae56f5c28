// The terminal loop and what it does with received bytes.
#include <algorithm>
#include <cstdio>

#include "platform/console.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "programs/terminal/screen.h"
#include "programs/terminal/ttylink.h"
#include "ui/graphics/key_input.h"

namespace {

constexpr int kBreakMs = 500;

void Break(Ttylink& t) {
  static constexpr char kBreakText[] = "\r\n<BREAK>\r\n";
  pc::textcolor(pc::LIGHTRED);
  LogToFile(t, kBreakText, sizeof kBreakText - 1);
  pc::cputs(kBreakText);
  t.port.Break(kBreakMs);
  t.port.Reset();
  t.CrSent = true;
}

// Hot keys:   Alt+S settings   Alt+F log   Alt+X leave   Alt+C command file
//             Alt+B break      Alt+F1 RS485 selection
// Any other key is sent as its character byte (0 for other extended keys).
struct HotKey {
  std::int16_t code;
  void (*action)(Ttylink&);
};
constexpr HotKey kHotKeys[] = {
    {kKeyAltS, setupCommunication}, {kKeyAltF, openCloseLogFile},  {kKeyAltC, uploadFromFile},
    {kKeyAltB, [](Ttylink& t) { if (!PortNotOpen(t)) Break(t); }}, {kKeyAltF1, SelectRS485device},
};

// One key; true when it ends the terminal.
bool HandleKey(Ttylink& t, std::int16_t code, char c) {
  if (code == kKeyAltX) return true;
  for (const HotKey& k : kHotKeys) {
    if (k.code == code) {
      k.action(t);
      return false;
    }
  }
  const auto byte = static_cast<std::uint8_t>(c);
  t.port.Send(byte);
  if (byte == '\r') t.CrSent = true;
  return false;
}

// The longest the loop may give the processor away: a millisecond, less when the
// receive ring would be half full sooner at the port's speed.
pc::Nanos IdleSlice(const CommParamType& p) {
  const int bits = 1 + p.dataBits + (p.parity != 0 ? 1 : 0) + p.stopBits;
  const pc::Nanos character = p.baudRate > 0 ? pc::kSecond * bits / p.baudRate : pc::kMilli;
  return std::min<pc::Nanos>(pc::kMilli, character * (p.recBuffSize / 2));
}

void Idle(Ttylink& t) {
  FlushLog(t);
  if (const char* why = pc::NoKeyCanCome()) {
    // Nobody can press Alt+X any more: end as every program does that waits for a key
    // in vain, with the log and the port closed on the way out.
    std::fprintf(stderr, "%s\n", why);
    pc::Exit(pc::kKeyScriptExhausted);
  }
  pc::ReleaseTimeSlice(IdleSlice(t.commParam));
}

}  // namespace

void Notice(const std::string& text) {
  pc::TextInfo info{};
  pc::gettextinfo(&info);
  pc::textcolor(pc::LIGHTRED);
  pc::cputs(text.c_str());
  pc::textattr(info.attribute);
}

bool PortNotOpen(Ttylink& t) {
  if (t.port.is_open()) return false;
  Notice(PortNotOpenMessage(t.commParam.serPort, t.port.open_result()));
  return true;
}

void Initializers(Ttylink& t) {
  if (t.port.Open(t.commParam) != 0) Notice(PortNotOpenMessage(t.commParam.serPort, t.port.open_result()));
}

void ShowAndLog(Ttylink& t, std::uint8_t byte) {
  pc::putch(byte);
  const char c = static_cast<char>(byte);
  LogToFile(t, &c, 1);
}

void ShowReceived(Ttylink& t, std::uint8_t byte) {
  if (t.CrSent) pc::textcolor(pc::YELLOW);
  if (byte == '>') t.CrSent = false;
  ShowAndLog(t, byte);
}

namespace {

void ReportLogFailure(Ttylink& t) {
  Notice("\r\n<LOG FILE " + t.log.name() + " CLOSED: " + t.log.failure() + ">\r\n");
  t.commParam.logActive = 0;
  ShowLogStatus(std::string());
}

}  // namespace

void LogToFile(Ttylink& t, const char* bytes, std::size_t n) {
  if (!t.log.Write(bytes, n)) ReportLogFailure(t);
}

void FlushLog(Ttylink& t) {
  if (!t.log.Flush()) ReportLogFailure(t);
}

void TerminalMode(Ttylink& t) {
  t.CrSent = true;
  for (bool leave = false; !leave;) {
    bool busy = false;
    if (pc::KeyWaiting()) {
      busy = true;
      char c = 0;
      const std::int16_t code = GetKey(&c);
      pc::textcolor(pc::WHITE);
      leave = HandleKey(t, code, c);
    }
    std::uint8_t byte = 0;
    if (t.port.Read(&byte) == 1) {
      busy = true;
      ShowReceived(t, byte);
    }
    if (!busy) Idle(t);
  }
}
