#include "platform/idle.h"

#include <ctime>

#include "platform/console_device.h"
#include "platform/machine.h"

namespace pc {

void ReleaseTimeSlice(Nanos longest) {
  Machine& m = Machine::Current();
  if (longest <= 0) {
    m.Service();
    return;
  }
  if (m.clock().IsVirtual()) {
    m.Delay(longest);
    return;
  }
  m.console().Present(false);
  const timespec ts{static_cast<time_t>(longest / kSecond), static_cast<long>(longest % kSecond)};
  nanosleep(&ts, nullptr);  // a signal that cuts it short only makes the slice shorter
  m.Service();
}

}  // namespace pc
