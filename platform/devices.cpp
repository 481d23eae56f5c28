#include "platform/machine.h"
#include "platform/uart/uarts.h"

namespace pc {

// Each device model adds its installation here, reading its own entries of the
// machine description.
void InstallDevices(Machine& m) { InstallUarts(m); }

}  // namespace pc
