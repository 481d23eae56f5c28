#include "platform/io.h"

#include "platform/machine.h"

namespace pc {

namespace {
Machine& BeforeAccess() {
  Machine& m = Machine::Current();
  m.Spend(m.port_access_cost());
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
