// LOGFETCH's main program: the command line (the PC's port, the instrument's switch
// rate, the recorder rate), the log, waking the instrument and switching the rate, the
// deployment menu, and putting the instrument to sleep at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The command line as read: a port, two rates, or what was wrong and the argument as
// typed.
struct LogfetchArgs {
  enum class Problem { kNone, kUsage, kBadPort, kBadBaud };
  Problem problem = Problem::kNone;
  std::string offending;
  std::int16_t port = 1;
  std::int32_t baud = 9600;
  std::int32_t recorder_baud = 115200;
};

// A decimal number at the start of `text` as "%ld" reads one (blanks, a sign, digits; what
// follows is ignored), in 32 bits: nullopt when there is none or it does not fit.
std::optional<std::int32_t> LeadingNumber(const char* text);

// The rates LOGFETCH and its instrument know: 1200 to 115200.
bool IsLogfetchBaud(std::int32_t baud);

// Reads and checks the arguments after the program name (beyond the third ignored).
LogfetchArgs ParseLogfetchArgs(int argc, const char* const* argv);

void WriteUsageMsgs();
// Opens the port, wakes the instrument, asks its version, switches both to the recorder
// rate: 0; 1 when the port, the wake-up or the rate command failed; -1 when the version
// query failed.
int InitializeRecorder();
// Back at the switch rate, wakes the instrument and tells it "PowerOff".
void PowerDownSystem();

// The whole program; returns its exit status.
int LogfetchMain(int argc, const char* const* argv);
