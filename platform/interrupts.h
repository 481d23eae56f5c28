// The CPU side of interrupts: the vector table and the interrupt flag.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// An interrupt service routine: a function with the context it was installed with
// (a driver's control block). Comparable, so a driver can put back exactly what it found.
struct InterruptVector {
  void (*handler)(void* context) = nullptr;
  void* context = nullptr;
  friend bool operator==(const InterruptVector&, const InterruptVector&) = default;
};

class InterruptVectors {
 public:
  InterruptVector Get(int number) const { return table_.at(static_cast<std::size_t>(number)); }
  void Set(int number, InterruptVector v) { table_.at(static_cast<std::size_t>(number)) = v; }

 private:
  std::array<InterruptVector, 256> table_{};
};

// The CPU's interrupt flag (CLI/STI). Interrupts are taken only while it is set.
class Cpu {
 public:
  bool InterruptsEnabled() const { return if_; }
  void Disable() { if_ = false; }
  void Enable() { if_ = true; }

 private:
  bool if_ = true;
};

}  // namespace pc
