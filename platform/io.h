// The DOS program's view of the machine: port I/O, interrupt vectors, the CPU flag and
// the millisecond delay, all on Machine::Current(). Every call here is a service point.
#pragma once

#include <cstdint>

#include "platform/interrupts.h"

namespace pc {

std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);
std::uint16_t inport(std::uint16_t port);   // 16-bit read
void outport(std::uint16_t port, std::uint16_t value);

InterruptVector getvect(int number);
void setvect(int number, InterruptVector vector);

void disable();  // CLI
void enable();   // STI

// Waits `ms` milliseconds; device events and interrupts go on meanwhile.
void delay(unsigned ms);
// Waits `us` microseconds of machine time.
void delay_us(long long us);

}  // namespace pc
