/*
 * Console messages and small checks for the export programs: prompts that yield exit status 1, a
 * sampling rate test, and error texts. The error printers only print, so ending the run is left to
 * the caller.
 */
#include "programs/export/jexread/export_common.h"

#include <cmath>

#include "platform/dos_path.h"

namespace jexport {

int EndWithHintLines(Console& con, const char* program) {
  con.Printf("\n\n Type %s, then press ENTER, to get information on how", program);
  con.Print("\n to use this program");
  WaitForUserToProceed(con);
  return 1;
}

int EndWithPrompt(Console& con) {
  WaitForUserToProceed(con);
  return 1;
}

std::string HostPath(const std::string& dos_name) { return pc::ResolveDosPath(dos_name); }

// NaN already fails the first comparison, so isfinite is there to reject positive infinity.
bool SamplingRateUsable(const JexReader& reader) {
  const float sr = reader.UserSetup.SR;
  return sr > 0.0f && std::isfinite(sr);
}

void PrintBadSamplingRate(Console& con, const JexReader& reader) {
  // %g also prints the rejected values that are not ordinary numbers, as "nan" or "inf".
  con.Printf("\n\n*** ERROR: Data File has an invalid Sampling Rate: %g Hz ***",
             static_cast<double>(reader.UserSetup.SR));
}

void PrintReadError(Console& con, const std::string& data_name) {
  con.Printf("\n\n*** ERROR: Cannot read data file: %s ***", data_name.c_str());
}

void PrintIncompleteHeader(Console& con, const std::string& data_name) {
  con.Printf("\n\n*** ERROR: Data file header is incomplete: %s ***", data_name.c_str());
}

void PrintWriteError(Console& con, const std::string& output_name) {
  con.Printf("\n\n*** ERROR: Cannot write output data file: %s ***", output_name.c_str());
}

}  // namespace jexport
