#include "platform/std_input.h"

#include <stdio_ext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace pc {

namespace {

// The console line typed and not yet read.
struct ConsoleLine {
  std::string pending;
};

std::string& PendingLine() { return Machine::Current().Part<ConsoleLine>().pending; }

constexpr std::size_t kMaxConsoleLine = 127;  // what DOS's console input buffer holds

void Echo(const char* s) {
  StdWrite(s, std::strlen(s));
  StdFlush();
}

// Reads a line from the BIOS keyboard as the DOS console does.
void ReadConsoleLine(std::string& line) {
  std::string typed;
  for (;;) {
    const auto ch = static_cast<unsigned char>(ReadKey() & 0xFF);
    if (ch == '\r') {
      Echo("\r\n");
      line = typed + '\n';
      return;
    }
    if (ch == 3) ConsoleBreak();  // DOS's break check
    if (ch == 8) {
      if (!typed.empty()) {
        typed.pop_back();
        Echo("\b \b");
      }
      continue;
    }
    if (ch == 0 || typed.size() >= kMaxConsoleLine) continue;  // extended keys type nothing
    typed += static_cast<char>(ch);
    if (ch < 0x20) {
      const char shown[3] = {'^', static_cast<char>(ch + '@'), '\0'};
      Echo(shown);
    } else {
      const char shown[2] = {static_cast<char>(ch), '\0'};
      Echo(shown);
    }
  }
}

}  // namespace

void DiscardStandardInput() {
  PendingLine().clear();
  if (!KeyboardReadsTerminal()) __fpurge(stdin);
}

int ReadStandardInputChar() {
  if (!KeyboardReadsTerminal()) return std::getchar();
  std::string& line = PendingLine();
  if (line.empty()) ReadConsoleLine(line);
  const auto c = static_cast<unsigned char>(line.front());
  line.erase(0, 1);
  return c;
}

}  // namespace pc
