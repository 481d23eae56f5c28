// READSPD: see programs/export/jexread/sample_export.h.
#include "programs/export/jexread/sample_export.h"

// Runs the velocity member and flushes the console before handing back its exit status.
int main(int argc, char** argv) {
  jexcon::Console con;
  const int status = jexexport::RunSampleExporter(jexexport::Member::kReadSpd, argc, argv, con);
  con.Flush();
  return status;
}
