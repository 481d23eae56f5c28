/*
 * Draws the terminal's pop-up windows and runs the short dialogues inside them. A PopUp lasts as
 * long as its scope: the constructor opens, clears and selects the window, console output and
 * ReadAnswer then work inside it, and the destructor closes it.
 */
#include "programs/terminal/popups.h"

#include <cctype>

#include "platform/console.h"
#include "platform/io.h"
#include "platform/speaker.h"
#include "ui/graphics/key_input.h"
#include "ui/text/text_input.h"

PopUp::PopUp(Kind kind, const char* title) {
  const bool setup = kind == Kind::kSetup;
  w_.X = setup ? 10 : 20;
  w_.Y = setup ? 3 : 10;
  w_.Xsize = setup ? 63 : 55;
  w_.Ysize = setup ? 19 : 6;
  w_.Border = 1;
  w_.Shadow = 1;
  w_.TitleColor = pc::WHITE;
  w_.TitleBackgroundColor = pc::BLUE;
  w_.TextColor = pc::WHITE;
  w_.TextBackgroundColor = pc::BLACK;
  w_.ActiveTextColor = pc::YELLOW;
  w_.ActiveBackgroundColor = pc::LIGHTGRAY;
  w_.BorderTextColor = pc::CYAN;
  w_.BorderBackgroundColor = pc::BLUE;
  w_.ShadowColor = pc::BLACK;
  w_.Title = title;
  OpenTextWindow(&w_, 1);
  ClearTextWindow(&w_);
  SetWindow(&w_);
}

// Members are destroyed after this body, so the window is closed before keep_ restores the
// console.
PopUp::~PopUp() { CloseTextWindow(&w_); }

std::string ReadAnswer(int row) {
  // One byte more than the field's end column leaves room for the closing zero; zero filling makes
  // an untouched buffer an empty answer.
  char buf[kAnswerFieldEnd + 1] = {};
  GetInputString(1, kAnswerFieldEnd, static_cast<std::int16_t>(row), buf);
  return buf;
}

void WarningTone() {
  pc::sound(1000);
  pc::delay(200);
  pc::nosound();
}

void errorWindow(const std::string& name) {
  PopUp p(PopUp::Kind::kSmall, "ERROR!");
  pc::textcolor(pc::WHITE);
  pc::cputs("Cannot open file: ");
  pc::textcolor(pc::YELLOW);
  pc::cputs(name.c_str());
  pc::textcolor(pc::WHITE);
  pc::cputs("\r\nPress ENTER to continue");
  WarningTone();
  char c = 0;
  while (GetKey(&c) != kKeyEnter) {
  }
}

int AskIfWantToDelete(const std::string& name) {
  std::string answer;
  {
    PopUp p(PopUp::Kind::kSmall, "WARNING!");
    pc::textcolor(pc::WHITE);
    pc::cputs("Are you sure you want to overwrite: ");
    pc::textcolor(pc::YELLOW);
    pc::cputs(name.c_str());
    pc::textcolor(pc::WHITE);
    pc::cputs("\r\nIf so, enter the word YES");
    WarningTone();
    answer = ReadAnswer(4);
  }
  for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Just the first three letters count: "yes" and "Yesterday" give 0, while "Y" or an empty answer
  // gives 1.
  return answer.compare(0, 3, "YES") == 0 ? 0 : 1;
}
