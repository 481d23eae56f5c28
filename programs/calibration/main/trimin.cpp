// TRIMIN: see programs/calibration/trimin/trimin.h.
#include "platform/console.h"
#include "platform/process.h"
#include "programs/calibration/trimin/trimin.h"

int main() {
  const int status = RunTrimin();
  // Output is flushed first, since pc::Exit ends the program here.
  pc::StdFlush();
  pc::Exit(status);
}
