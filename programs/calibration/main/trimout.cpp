// TRIMOUT: see programs/calibration/trimout/trimout.h.
#include "platform/console.h"
#include "platform/process.h"
#include "programs/calibration/trimout/trimout.h"

int main() {
  const int status = RunTrimout();
  // Flushed before pc::Exit, with the run's status kept for the exit code.
  pc::StdFlush();
  pc::Exit(status);
}
