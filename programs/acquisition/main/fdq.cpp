// FDQ, the acquisition program (programs/acquisition/fdq_program.h).
#include "programs/acquisition/fdq_program.h"

int main(int argc, char** argv) { return FdqMain(argc, argv); }
