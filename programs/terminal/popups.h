// TTYLINK's pop-up windows: double frame, black shadow, white title on blue, white text
// on black inside, cyan frame on blue. The setup window lies at column 10, row 3, 63 by
// 19 cells; every other pop-up at column 20, row 10, 55 by 6.
#pragma once

#include <cstdint>
#include <string>

#include "programs/terminal/screen.h"
#include "ui/text/text_window.h"

// A pop-up for its lifetime: notes the console, opens the window over saved screen
// text, clears it and makes its inside the console's window; closing puts the screen
// text back and restores the console (white on blue).
class PopUp {
 public:
  enum class Kind { kSetup, kSmall };
  PopUp(Kind kind, const char* title);
  ~PopUp();
  PopUp(const PopUp&) = delete;
  PopUp& operator=(const PopUp&) = delete;

  TextWindowType& window() { return w_; }

 private:
  ConsoleKeeper keep_;  // restored after the window is closed
  TextWindowType w_{};
};

// The answer field of a small pop-up: GetInputString(1, 54, row) into a buffer of its
// size; empty after Esc, blanks removed after Enter.
constexpr int kAnswerFieldEnd = 54;
std::string ReadAnswer(int row);

// A tone of 1000 Hz for 200 ms: a key the window does not take, a warning.
void WarningTone();

// "ERROR!": "Cannot open file: " and the name in yellow, "Press ENTER to continue";
// a tone; waits for Enter.
void errorWindow(const std::string& name);

// "WARNING!": asks whether to overwrite `name`; 0 when the answer, blanks removed and
// in capitals, begins with YES; otherwise not 0.
int AskIfWantToDelete(const std::string& name);
