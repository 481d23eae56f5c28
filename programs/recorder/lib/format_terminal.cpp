/*
 * Asks for a typed confirmation, runs the instrument's format dialogue, and offers a plain
 * terminal on the same serial line. FormatDisk goes on only when AskIfWantToFormat returns 1; it
 * then sends two commands and shows the answer up to a prompt. Its wait and the terminal both poll
 * line and keyboard in turn and sleep a millisecond when idle. The port must already be open at
 * the instrument's current rate.
 */
#include "programs/recorder/lib/format_terminal.h"

#include <cctype>
#include <cstring>

#include "drivers/serial/comm.h"
#include "platform/console.h"
#include "platform/io.h"
#include "platform/keyboard.h"
#include "programs/recorder/lib/dialogue.h"
#include "programs/recorder/lib/text_screens.h"
#include "ui/graphics/key_input.h"
#include "ui/text/text_input.h"

using namespace pc;

namespace {

constexpr int kCtrlB = 2;
constexpr int kEsc = 27;
constexpr int kTerminalBurst = 100;

// Sends a command for the format; "Could not send command." and a key on failure.
bool FormatCommand(const char* command) {
  // SendSerialActionCmd leaves the instrument's answer in the ring. The pause lets the answer to
  // "format" arrive and the reset drops it; otherwise its bytes would be taken for the echo of
  // "yes".
  delay(300);
  ResetCommPort(SerPort);
  if (SendSerialActionCmd(SerPort, command, 0) == 0) return true;
  cprintf("Could not send command.\n\r");
  ReadOneKey();
  return false;
}

}  // namespace

int AskIfWantToFormat() {
  ConsoleStateGuard guard;
  TextWindowType w = QuestionWindow();
  OpenPopUp(w);
  textcolor(WHITE);
  cputs("Formatting the recorder will ERASE ALL DATA!\n\r");
  cputs("Are you sure you want to FORMAT the recorder?");
  cputs("\r\n\r\nIf so, enter the word YES\n\r");
  Beep();
  char answer[56] = {};
  GetInputString(1, 54, 6, answer);
  CloseTextWindow(&w);
  RemoveSpaces(answer);
  for (char* p = answer; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return std::strcmp(answer, "YES") == 0 ? 1 : 0;
}

int FormatDisk() {
  if (!AskIfWantToFormat()) return -1;
  ConsoleStateGuard guard;
  TextWindowType w = FormatWindow();
  OpenPopUp(w);
  if (!FormatCommand("format") || !FormatCommand("yes")) {
    CloseTextWindow(&w);
    return -1;
  }
  // What the instrument says until its prompt; the formatting may take long, and Esc
  // leaves the wait.
  textcolor(WHITE);
  for (;;) {
    std::uint8_t b = 0;
    // Received bytes are served first, so Esc is looked at only while none is waiting; other keys
    // are read and dropped.
    if (ReadComm(SerPort, &b, 1) == 1) {
      if (b == '>') break;
      putch(b);
      continue;
    }
    if (KeyWaiting() && ReadOneKey() == kEsc) {
      cputs("\r\nThe format may still be going on in the instrument.");
      delay(1000);
      CloseTextWindow(&w);
      return -1;
    }
    delay(1);
  }
  delay(1000);
  CloseTextWindow(&w);
  return 0;
}

int TerminalWindow() {
  ConsoleStateGuard guard;
  TextWindowType w = TerminalWindowFrame();
  OpenPopUp(w);
  // The condition is tested after a full pass, so Esc itself is still sent and one more burst is
  // shown.
  for (int key = 0; key != kEsc;) {
    bool busy = false;
    if (KeyWaiting()) {
      key = ReadOneKey();
      if (key == kCtrlB) {
        textcolor(RED);
        cputs("\r\n<BREAK!>\r\n");
        SendBreak(SerPort, 250);
      }
      const auto byte = static_cast<std::uint8_t>(key);
      SendComm(SerPort, &byte, 1);
      busy = true;
    }
    std::uint8_t received[kTerminalBurst];
    const int n = ReadComm(SerPort, received, kTerminalBurst);
    textcolor(WHITE);
    for (int i = 0; i < n; ++i) {
      putch(received[i]);
      // A backspace only moves the cursor left; the space blanks the character there and the
      // second backspace steps back onto its place.
      if (received[i] == 8) {
        putch(' ');
        putch(8);
      }
    }
    if (!busy && n == 0) delay(1);
  }
  CloseTextWindow(&w);
  return 0;
}
