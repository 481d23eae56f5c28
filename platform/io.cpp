#include "platform/io.h"

#include "platform/machine.h"

namespace pc {

namespace {
// A port access is a service point. On a virtual clock it also costs its bus time, so
// that polling loops move time on; on the real clock the host's own time passes and
// nothing is added (a device whose reads must take longer, the UART's line status,
// spends that itself). While the machine catches up with events that fell due together
// it runs behind the clock, and there an access costs its bus time as well, so that a
// handler that polls a device moves the machine's time on.
Machine& BeforeAccess() {
  Machine& m = Machine::Current();
  if (m.clock().IsVirtual() || m.catching_up()) {
    m.Spend(m.port_access_cost());
  } else {
    m.Service();
  }
  return m;
}
}  // namespace

std::uint8_t inportb(std::uint16_t port) { return BeforeAccess().bus().Read8(port); }
void outportb(std::uint16_t port, std::uint8_t value) { BeforeAccess().bus().Write8(port, value); }
std::uint16_t inport(std::uint16_t port) { return BeforeAccess().bus().Read16(port); }
void outport(std::uint16_t port, std::uint16_t value) { BeforeAccess().bus().Write16(port, value); }

InterruptVector getvect(int number) { return Machine::Current().vectors().Get(number); }
void setvect(int number, InterruptVector vector) { Machine::Current().vectors().Set(number, vector); }

void disable() { Machine::Current().cpu().Disable(); }

void enable() {
  Machine& m = Machine::Current();
  m.cpu().Enable();
  m.Service();
}

void delay(unsigned ms) { Machine::Current().Delay(static_cast<Nanos>(ms) * kMilli); }
void delay_us(long long us) { Machine::Current().Delay(static_cast<Nanos>(us) * kMicro); }

}  // namespace pc
