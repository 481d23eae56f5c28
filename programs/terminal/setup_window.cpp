// The serial settings window: a key for each setting, the settings line rewritten after
// every key, the port reopened on leaving when anything changed.
#include <cstdio>

#include "platform/console.h"
#include "programs/terminal/popups.h"
#include "programs/terminal/ttylink.h"
#include "ui/graphics/key_input.h"

namespace {

// These codes rely on function keys being numbered consecutively: Alt+F7 lies 6 past Alt+F1.
constexpr std::int16_t kKeyF2 = kKeyF1 + 1;
constexpr std::int16_t kKeyAltF2 = kKeyAltF1 + 1;
constexpr std::int16_t kKeyAltF7 = kKeyAltF1 + 6;
constexpr std::int16_t kKeyAltF8 = kKeyAltF1 + 7;

// The baud rate of each digit key, '0' first.
constexpr std::int32_t kDigitBaud[10] = {600, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The leading CR LF puts the text one row below the cursor, so a call made from (1, 1) always
// rewrites row 2. Nothing is cleared; the caller has to remove a longer earlier line.
void PrintSettingsLine(const CommParamType& p) {
  pc::cprintf("\r\n CURRENT SETTINGS: %ld, %d, %c, %d, %d", static_cast<long>(p.baudRate), p.serPort,
              ParityLetter(p.parity), p.dataBits, p.stopBits);
}

// Applies a key to the settings; false when the window does not take it.
bool ApplyKey(CommParamType& p, std::int16_t code, char c) {
  switch (code) {
    // The digit itself is the index, so '5' gives 9600 and '0' gives 600. The table needs one
    // entry for each of the ten digits.
    case kKeyDigit: p.baudRate = kDigitBaud[c - '0']; return true;
    case kKeyF1: p.serPort = 1; return true;
    case kKeyF2: p.serPort = 2; return true;
    case kKeyAltF7: p.dataBits = 7; return true;
    case kKeyAltF8: p.dataBits = 8; return true;
    case kKeyAltF1: p.stopBits = 1; return true;
    case kKeyAltF2: p.stopBits = 2; return true;
    case kKeyLetter:
      switch (c) {
        case 'N': case 'n': p.parity = 0; return true;
        case 'O': case 'o': p.parity = 1; return true;
        case 'E': case 'e': p.parity = 2; return true;
        case 'H': case 'h': p.parity = 3; return true;
        case 'L': case 'l': p.parity = 4; return true;
        // Only the five settings on the line go back to their defaults; the ring sizes and the log
        // fields keep their values.
        case 'D': case 'd':
          p.serPort = 1;
          p.baudRate = 9600;
          p.parity = 0;
          p.dataBits = 8;
          p.stopBits = 1;
          return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace

void setupCommunication(Ttylink& t) {
  // Keys change t.commParam directly, so this copy is what tells on leaving whether the port must
  // be reopened.
  const CommParamType before = t.commParam;
  {
    PopUp p(PopUp::Kind::kSetup, "Setup Communication Parameters");
    pc::textcolor(pc::WHITE);
    PrintSettingsLine(t.commParam);
    pc::cputs("\r\n\r\n BAUD RATE  PORT       PARITY     DATA BITS  STOP BITS");
    pc::cputs("\r\n\r\n 1) 300     F1) COM1   N) NONE    Alt+F7) 7  Alt+F1) 1");
    pc::cputs("\r\n 2) 1200    F2) COM2   E) EVEN    Alt+F8) 8  Alt+F2) 2");
    pc::cputs("\r\n 3) 2400               O) ODD");
    pc::cputs("\r\n 4) 4800               H) HIGH");
    pc::cputs("\r\n 5) 9600               L) LOW");
    pc::cputs("\r\n 6) 19200");
    pc::cputs("\r\n 7) 38400");
    pc::cputs("\r\n 8) 57600");
    pc::cputs("\r\n 9) 115200");
    pc::cputs("\r\n 0) 600");
    pc::cputs("\r\n\r\n D) RETURN TO DEFAULT SETTINGS   Esc) EXIT   YOUR CHOICE:");
    for (;;) {
      // Holds the settings as they are now on screen, needed to overprint that same text after the
      // key has changed them.
      const CommParamType noted = t.commParam;
      pc::gotoxy(58, 16);
      char c = 0;
      const std::int16_t code = GetKey(&c);
      if (code == kKeyEsc) break;
      if (!ApplyKey(t.commParam, code, c)) WarningTone();
      pc::gotoxy(1, 1);
      // The old line is rewritten in black before the new one in white, so no tail of it stays
      // visible: going from 115200 to 9600 shortens the line by two characters.
      pc::textcolor(pc::BLACK);
      PrintSettingsLine(noted);
      pc::gotoxy(1, 1);
      pc::textcolor(pc::WHITE);
      PrintSettingsLine(t.commParam);
    }
  }
  // Comparing the encoded records means that a setting changed and then changed back leaves the
  // port alone. The pop-up has ended by now, so a notice from Initializers about a failed open
  // lands in the terminal area.
  if (EncodeCommParam(t.commParam) != EncodeCommParam(before)) {
    t.port.Close();
    Initializers(t);
  }
}
