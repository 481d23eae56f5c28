// The export programs' command lines, read into an options value before anything runs:
// the help screen, a refusal (its message, which the hint lines follow), or a run.
//
//   <NAME> <Data File> [<Output File> [<Probe>|ALL [<First sample> <Last sample>]]]
//   READHDR <Data File> [<Output File>]
//
// The checks and their order: the argument count, then the selection (a slot 0 to 7,
// READANLG a channel, or ALL in any case), then the range (both numbers, first at least
// 1, last at least first). Names get their extensions here; nothing is opened.
#pragma once

#include <cstdint>
#include <string>

#include "programs/export/jexread/members.h"

namespace jexport {

enum class Scan { kConverted, kNoNumber, kOutOfRange };

// Reads a decimal integer from the start of `text` as sscanf's "%d" does: leading white
// space skipped, an optional sign, at least one digit; what follows the digits is
// ignored ("12x" gives 12). A number outside [lo, hi] gives kOutOfRange and leaves
// *value unchanged, as does kNoNumber.
Scan ScanDecimal(const char* text, std::int64_t lo, std::int64_t hi, std::int64_t* value);

// Upper-cases ASCII letters.
std::string UpperCase(std::string s);

constexpr int kAllSlots = -1;            // the selection ALL
constexpr std::int64_t kLastByDefault = 999999999;

struct ExportOptions {
  Member member = Member::kReadSpd;
  std::string data_name;    // the first argument and ".JEX"
  std::string output_name;  // the second argument (or the first) and the member's extension
  int selection = kAllSlots;  // a slot (READANLG: a channel) or kAllSlots
  std::int64_t first = 1;
  std::int64_t last = kLastByDefault;
};

struct ReportOptions {
  std::string data_name;    // the first argument and ".JEX"
  std::string report_name;  // the second argument (or the first) and ".CTL"
};

enum class Command { kHelp, kRefuse, kRun };

template <class Options>
struct Parsed {
  Command command = Command::kHelp;
  std::string refusal;  // with kRefuse: the message
  Options options;
};

// argv[0] is the program's own name.
Parsed<ExportOptions> ParseExportArgs(Member member, int argc, const char* const* argv);
Parsed<ReportOptions> ParseReportArgs(int argc, const char* const* argv);

}  // namespace jexport
