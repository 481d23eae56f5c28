// READHDR: see programs/export/jexread/config_report.h.
#include "programs/export/jexread/config_report.h"

int main(int argc, char** argv) {
  jexcon::Console con;
  const int status = jexexport::RunReadHdr(argc, argv, con);
  con.Flush();
  return status;
}
