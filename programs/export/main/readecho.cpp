// READECHO: see programs/export/jexread/sample_export.h.
#include "programs/export/jexread/sample_export.h"

// Runs the echo member and flushes the console before handing back its exit status.
int main(int argc, char** argv) {
  jexport::Console con;
  const int status = jexport::RunSampleExporter(jexport::Member::kReadEcho, argc, argv, con);
  con.Flush();
  return status;
}
