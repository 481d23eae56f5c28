// TTYLINK: a serial terminal for the instruments. It takes no arguments.
#include "programs/terminal/ttylink.h"

int main() { return RunTtylink(); }
