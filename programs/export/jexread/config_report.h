// READHDR: the configuration report of a data file (".CTL").
//
//   READHDR <Data File> [<Output File>]
//
// Exit status 0 after the help screen and a report; 1 after every error message (an
// incomplete header among them).
#pragma once

#include <cstdint>
#include <string>

#include "programs/export/jexread/console.h"
#include "programs/export/jexread/jex_reader.h"
#include "programs/export/jexread/options.h"

namespace jexport {

// What the report needs beyond the header.
struct ReportFacts {
  std::string data_name;         // with ".JEX", as the user named it
  std::int64_t BytesInFile = 0;  // the data file's size
};

// The report as DOS text (CR LF between lines, no final line end).
std::string ShowJexUserSetup(const JexReader& reader, const ReportFacts& facts);

// One slot's distances to the boundary, as the report writes them after its "%5d".
std::string BoundaryDistances(const JexCtlType& ctl, std::int8_t probe_type, bool metric);

// The program with its argc/argv: the help screen, a refusal of the command line, or
// RunReport.
int RunReadHdr(int argc, const char* const* argv, Console& con);
// One report as the options say; returns the exit status.
int RunReport(const ReportOptions& options, Console& con);

}  // namespace jexport
