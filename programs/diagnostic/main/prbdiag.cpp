// PRBDIAG: see programs/diagnostic/prbdiag/prbdiag.h.
#include "platform/console.h"
#include "platform/process.h"
#include "programs/diagnostic/prbdiag/prbdiag.h"

// Flushes buffered console text before the process ends with the program's status.
int main(int argc, char** argv) {
  const int status = RunPrbdiag(argc, argv);
  pc::StdFlush();
  pc::Exit(status);
}
