// What the seven export programs share around the reader: the hint lines and prompt,
// the names of the data and output files, the refusal of a header whose sampling rate
// gives no time step, and the messages for failed reads and writes.
#pragma once

#include <string>

#include "programs/export/jexread/console.h"
#include "programs/export/jexread/jex_reader.h"
#include "util/safe_output_file.h"

namespace jexport {

// "\n\n Type <NAME>, then press ENTER, to get information on how", "\n to use this
// program", the prompt; returns 1, the exit status that follows them.
int EndWithHintLines(Console& con, const char* program);
// Prompts and returns 1 (an error after which no hint lines follow).
int EndWithPrompt(Console& con);

// Where a name given as DOS names are (perhaps in another case, with backslashes or a
// drive) lies on the host.
std::string HostPath(const std::string& dos_name);

// A header whose sampling rate is 0, negative or not finite gives no usable time step
// (times that are not numbers, or negative times and lengths); such files are refused
// with this message.
bool SamplingRateUsable(const JexReader& reader);
void PrintBadSamplingRate(Console& con, const JexReader& reader);

void PrintReadError(Console& con, const std::string& data_name);
// A file that ends inside its header (empty, or a copy cut short): an error, not an
// export of no samples.
void PrintIncompleteHeader(Console& con, const std::string& data_name);
void PrintWriteError(Console& con, const std::string& output_name);

// The output files: a large buffer, no flush to the disk (a table is rewritten at will).
inline constexpr SafeOutputFile::Options kOutputOptions{.sync = false, .buffer_bytes = 1 << 20};

}  // namespace jexport
