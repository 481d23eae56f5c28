// The six sample exporters, one frame for all: command line, file handling, summary,
// progress counter, end messages, help screen, hint lines and prompt; the members differ
// in their output extension, summary line, refusals and columns.
//
//   <NAME> <Data File> [<Output File> [<Probe>|ALL [<First sample> <Last sample>]]]
//
// Exit status 0 after the help screen, a complete export, and an export that met the end
// of the file (also a failed seek: 0 samples); 1 after every error message (an
// incomplete header among them). The output replaces an earlier file of its name only when the run ends
// with 0.
#pragma once

#include "programs/export/jexread/console.h"
#include "programs/export/jexread/members.h"
#include "programs/export/jexread/options.h"

namespace jexport {

// Runs one member with the program's argc/argv (argv[0] is the program's own name):
// the help screen, a refusal of the command line, or RunSampleExport.
int RunSampleExporter(Member member, int argc, const char* const* argv, Console& con);

// One export as the options say; returns the exit status.
int RunSampleExport(const ExportOptions& options, Console& con);

}  // namespace jexport
