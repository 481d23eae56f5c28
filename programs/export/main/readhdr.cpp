// READHDR: see programs/export/jexread/config_report.h.
#include "programs/export/jexread/config_report.h"

// Runs the header report and flushes the console before returning its exit status.
int main(int argc, char** argv) {
  jexport::Console con;
  const int status = jexport::RunReadHdr(argc, argv, con);
  con.Flush();
  return status;
}
