#include "platform/machine.h"

namespace pc {

// Each device model adds its installation here, reading its own entries of the
// machine description.
void InstallDevices(Machine& m) { (void)m; }

}  // namespace pc
