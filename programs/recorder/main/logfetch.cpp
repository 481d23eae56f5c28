// LOGFETCH: serves the recorder of a self-contained instrument on a serial port.
#include "programs/recorder/lib/logfetch_main.h"

int main(int argc, char** argv) { return LogfetchMain(argc, argv); }
