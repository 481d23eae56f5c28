/*
 * Holds the option flags and the table that ties each to its letter. Setting and clearing both
 * walk that table, so a new option needs a row there to be recognised and to be reset.
 */
#include "probe/options.h"

#include <cctype>

std::int16_t AnalogOption = 0;
std::int16_t UseUserConf = 0;
std::int16_t AutoExit = 0;
std::int16_t AutoRecordingFile = 0;
std::int16_t AutoStart = 0;
std::int16_t HighSamplingRate = 0;
std::int16_t DisableLagAdjustment = 0;
std::int16_t NoTimerCheck = 0;
std::int16_t SerialDataOutput = 0;
std::int16_t UseUserProcPar = 0;
std::int16_t DisablePeakAdjustment = 0;
std::int16_t UnattendedOperation = 0;
std::int16_t MonochromeDisplay = 0;

namespace {

struct Option {
  char letter;
  std::int16_t* flag;
};

constexpr Option kOptions[] = {
    {'a', &AnalogOption},         {'c', &UseUserConf},          {'e', &AutoExit},
    {'f', &AutoRecordingFile},    {'g', &AutoStart},            {'h', &HighSamplingRate},
    {'l', &DisableLagAdjustment}, {'n', &NoTimerCheck},         {'o', &SerialDataOutput},
    {'p', &UseUserProcPar},       {'s', &DisablePeakAdjustment}, {'u', &UnattendedOperation},
    {'w', &MonochromeDisplay},
};

}  // namespace

void GetJexFlags(const char* word) {
  // Flags are only ever set here, so several words add up: "-G" and then "-e" leave both AutoStart
  // and AutoExit on.
  if (word == nullptr || word[0] != '-') return;
  for (const char* c = word + 1; *c != '\0'; ++c) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    for (const Option& option : kOptions)
      if (option.letter == letter) *option.flag = 1;
  }
}

void ClearJexFlags() {
  for (const Option& option : kOptions) *option.flag = 0;
}
