#include "platform/das08/das08_board.h"
#include "platform/machine.h"

namespace pc {

// Each device model adds its installation here, reading its own entries of the
// machine description.
void InstallDevices(Machine& m) {
  InstallDas08Board(m);
}

}  // namespace pc
